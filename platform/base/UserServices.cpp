/*
 * A null argument reinstalls SilentServices, so Services() never dereferences null.
 */
#include "platform/base/UserServices.h"

namespace {
SilentServices g_silent;
UserServices* g_services = &g_silent;
} // namespace

UserServices& Services() { return *g_services; }
void SetServices(UserServices* s) { g_services = s ? s : &g_silent; }

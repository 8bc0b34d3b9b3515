/*
 * Keeps the installed loader in one unowned global pointer, nullptr until set.
 */
#include "platform/base/DwgLoader.h"

namespace {
DwgLoader* g_loader = nullptr;
}

DwgLoader* CurrentDwgLoader() { return g_loader; }
void SetDwgLoader(DwgLoader* l) { g_loader = l; }

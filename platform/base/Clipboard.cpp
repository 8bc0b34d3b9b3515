/*
 * SetClipboard never leaves g_clipboard null: nullptr restores the memory clipboard.
 */
#include "platform/base/Clipboard.h"

namespace {
MemoryClipboard g_memory;
ClipboardService* g_clipboard = &g_memory;
} // namespace

ClipboardService& Clipboard() { return *g_clipboard; }
void SetClipboard(ClipboardService* c) { g_clipboard = c ? c : &g_memory; }

// What a command left on the clipboard.
#include "platform/QtClipboard.h"
#include "tools/replay/DirectiveGroups.h"
#include "tools/replay/Directives.h"
#include "tools/replay/ScriptWords.h"

namespace {

// clipboard PATH: the bitmap on the clipboard written to PATH as PNG.
void ClipboardImage(DirectiveCall& c)
{
    c.Expect(1);
    const std::optional<IndexedBitmap>& bitmap = c.session.KeptClipboard().bitmap;
    if (!bitmap) throw ScriptError("clipboard: no image on the clipboard");
    if (!SaveBitmapPng(*bitmap, c.Word(0))) throw ScriptError("clipboard: cannot write " + c.Word(0));
}

} // namespace

void RegisterClipboardDirectives() { AddDirective("clipboard", &ClipboardImage); }

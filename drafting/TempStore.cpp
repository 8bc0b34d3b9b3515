#include "drafting/TempStore.h"

#include "core/Messages.h"
#include "core/Settings.h"
#include "drafting/CommandSteps.h"
#include "drafting/TempStoreFile.h"
#include "drafting/TrapMarks.h"
#include "model/DrawingFile.h"
#include "model/EntityStore.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/FileHead.h"
#include "platform/base/UserServices.h"
#include "view/Colours.h"
#include "view/DrawEntity.h"

#include <string>
#include <system_error>

namespace {

// Step 0 of both functions: the prompt (blue) and point input.
void AskForStorePoint(DrawingWindow& w, std::string_view prompt)
{
    SetPrompt(w, prompt);
    SetPickMask(w, PickSnapElements);
    SetInputFlags(w, InputPoint);
    w.InterruptStep = 1;
}

bool AnyTrapped(const DrawingWindow& w)
{
    bool any = false;
    ForEachTrappedElement(w, [&](EntitySlot, EntitySlot) { any = true; });
    return any;
}

// The records of the stored elements: the trapped ones, or every element of the page.
std::string StoreRecords(const DrawingWindow& w, bool trappedOnly, double bx, double by)
{
    std::string bytes;
    ForEachElementOfPage(w, [&](EntitySlot first, EntitySlot last) {
        if (trappedOnly && !IsTrapped(w, first)) return;
        for (EntitySlot s = first; s <= last; ++s) EncodeTempStoreRecord(w, s, bx, by, bytes);
    });
    return bytes;
}

// Draws the recalled elements once each (a chain from its first slot) in the colour of an
// untrapped element of the current page, construction lines in the ordinary one.
void DrawRecalled(DrawingWindow& w, EntitySlot first, EntitySlot end)
{
    for (EntitySlot s = first; s < end;) {
        const EntitySlot last = std::min(ElementLast(w, s), end - 1);
        const EntityHeader h = w.EntityHeaders[static_cast<std::size_t>(s)];
        DrawElement(w, s, AddedEntityColor(HeaderKind(h), LineSolid));
        s = last + 1;
    }
}

} // namespace

void StoreElements(DrawingWindow& w, int event)
{
    if (w.InterruptStep == 0) return AskForStorePoint(w, " 一時保管基準座標を入力して下さい");
    double bx = 0, by = 0;
    if (!TakePoint(w, event, bx, by)) return; // other events do nothing
    const bool trappedOnly = AnyTrapped(w);
    if (!trappedOnly && Services().MessageBox("トラップ要素が見つかりません\n すべて保管しますか", MsgButtons::YesNo,
                                              MsgIcon::Question, Settings().MessageCaption) != MsgResult::Yes)
        return EndInterrupt(w);
    // The store is shared by every program of the data root: every user who may write WORK may
    // replace it.
    const std::filesystem::path path = TempStorePath();
    if (!WriteFileAtomically(path, StoreRecords(w, trappedOnly, bx, by), FileOwner::Program)) ShowWarning("一時保管失敗");
    else ShareWithFolderWriters(path);
    EndInterrupt(w);
}

void RecallElements(DrawingWindow& w, int event)
{
    if (w.InterruptStep == 0) return AskForStorePoint(w, " 保管要素展開座標を入力して下さい");
    double px = 0, py = 0;
    if (!TakePoint(w, event, px, py)) return; // other events do nothing
    const std::string path = TempStorePath().string();
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    const auto bytes = error ? std::nullopt : ReadFileHead(path, static_cast<std::size_t>(size));
    if (!bytes) {
        ShowWarning("保管要素が有りません");
        return EndInterrupt(w);
    }
    const TempRecallResult added = RecallTempStoreRecords(w, *bytes, px, py);
    UndoStep undo(w);
    for (EntitySlot s = added.first; s < added.end; ++s) undo.Push(UndoAddedMany, s);
    undo.End();
    if (added.stoppedAtCapacity) ShowWarning(kTooManyElementsMessage);
    DrawRecalled(w, added.first, added.end);
    EndInterrupt(w);
}

void RegisterTempStoreFunctions()
{
    RegisterInterrupt(InterruptStore, &StoreElements);
    RegisterInterrupt(InterruptRecall, &RecallElements);
}

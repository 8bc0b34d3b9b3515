/*
 * Ties a drawing window's reads and saves to a DrawingFileState that records which file the window
 * owns and how that file looked on disk. Ownership comes only from a complete *.DG4 read or a
 * successful write, each with a fresh stamp. OverwriteSave compares that state with the caption
 * and the disk to ask at most one question before writing. PackDrawing rebuilds the model through
 * an encode and decode, and DeleteBackupFiles empties a backup folder while sparing files that
 * running windows hold.
 */
#include "app/DrawingFiles.h"

#include "app/FileHistory.h"
#include "engine/BackupSlots.h"
#include "engine/ViewCommands.h"
#include "model/Pages.h"
#include "platform/base/UserServices.h"

#include <set>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::exists(fs::path(path), ec);
}

bool AskOverwrite(const std::string& path)
{
    return Services().MessageBox(path + kOverwriteQuestionSuffix, MsgButtons::YesNo, MsgIcon::Question) ==
           MsgResult::Yes;
}

// The window's own file has been replaced or changed by someone else since the window read or
// wrote it. A file that has gone is not asked about: saving brings it back.
bool ChangedElsewhere(const DrawingFileState& state)
{
    if (!state.OwnedStamp) return false;
    const std::optional<FileStamp> now = StampOf(state.OwnedPath);
    return now && *now != *state.OwnedStamp;
}

void Own(DrawingFileState& state, const std::string& path)
{
    state.OwnedPath = path;
    // The stamp is taken after the read or write, so a later ChangedElsewhere compares against
    // this window's own result.
    state.OwnedStamp = StampOf(path);
    state.ShownPath = path;
}

} // namespace

std::optional<FileStamp> StampOf(const std::string& path)
{
    std::error_code ec;
    const fs::path p(path);
    // Only a regular file is stamped; an error on either size or time gives nothing, so a
    // half-filled stamp is never compared.
    if (path.empty() || !fs::is_regular_file(p, ec)) return std::nullopt;
    FileStamp stamp;
    stamp.Size = fs::file_size(p, ec);
    if (ec) return std::nullopt;
    stamp.Modified = fs::last_write_time(p, ec);
    if (ec) return std::nullopt;
    return stamp;
}

bool SameDrawingFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    if (fs::equivalent(fs::path(a), fs::path(b), ec) && !ec) return true;
    // Not both there: the names themselves, resolved as far as they go.
    std::error_code ea, eb;
    // equivalent fails when either file is missing; then, for example, "d/./a.DG4" and "d/a.DG4",
    // neither on disk, both resolve to "d/a.DG4" and match.
    const fs::path ca = fs::weakly_canonical(fs::path(a), ea);
    const fs::path cb = fs::weakly_canonical(fs::path(b), eb);
    if (ea || eb) return FullPath(a) == FullPath(b);
    return ca == cb;
}

std::string UntitledCaption(const std::string& dg4Folder, int openWindows)
{
    // With folder "/dg" and two open windows this gives "/dg/UNTITLE3.DG4".
    return dg4Folder + "/UNTITLE" + std::to_string(openWindows + 1) + ".DG4";
}

int ReadDrawingFile(DrawingWindow& window, DrawingFileState& state, const std::string& path, std::string& caption,
                    DrawingReadResult* result)
{
    DrawingReadResult res;
    const int ok = ReadDrawing(window, path, true, &res);
    if (ok) {
        caption = res.caption;
        // A converted *.DG1 drawing is saved under a name this window has not read (a damaged
        // one is never replaced by it); a *.DG4 file read only in part is never the window's own.
        state.PartialRead = res.stoppedAtCapacity || (res.damaged && res.format == DrawingFormat::DG4);
        // The cause is set even after a full read but is consulted only while PartialRead is true;
        // a read that both stopped at capacity and met damage reports Capacity.
        state.PartialCause = res.stoppedAtCapacity ? PartialReadCause::Capacity : PartialReadCause::Damage;
        // Only a complete *.DG4 read becomes owned; a *.DG1 read clears ownership, so saving under
        // its *.DG4 caption asks before replacing that file.
        if (res.format == DrawingFormat::DG4 && !state.PartialRead) {
            Own(state, path);
        } else {
            state.OwnedPath.clear();
            state.OwnedStamp.reset();
        }
        state.ShownPath = path;
        window.Caption = caption;
        ShowStoredView(window, res.view);
    } else {
        // A failed read drops all ownership, so the next overwrite save asks before replacing
        // whatever the caption names.
        state.OwnedPath.clear();
        state.OwnedStamp.reset();
        state.ShownPath.clear();
        state.PartialRead = false;
    }
    if (result) *result = res;
    return ok;
}

SaveOutcome OverwriteSave(DrawingWindow& window, DrawingFileState& state)
{
    const std::string path = window.Caption;
    // Only the first matching case asks: the partial-read question wins over the other two, and
    // the changed-elsewhere check runs only for the owned file.
    if (state.PartialRead) {
        if (!ConfirmOverwriteOfPartialRead(path, state.PartialCause)) return SaveOutcome::Declined;
    } else if (!SameDrawingFile(state.OwnedPath, path) && FileExists(path)) {
        if (!AskOverwrite(path)) return SaveOutcome::Declined;
    } else if (SameDrawingFile(state.OwnedPath, path) && ChangedElsewhere(state)) {
        if (Services().MessageBox(path + kChangedElsewhereQuestion, MsgButtons::YesNo, MsgIcon::Question) !=
            MsgResult::Yes)
            return SaveOutcome::Declined;
    }
    if (!WriteDrawing(window, path)) return SaveOutcome::Failed;
    window.Modified = 0;
    Own(state, path);
    state.PartialRead = false;
    return SaveOutcome::Saved;
}

SaveOutcome SaveDrawingAs(DrawingWindow& window, DrawingFileState& state, const std::string& path)
{
    // Unlike OverwriteSave, this asks whenever the target exists, the window's own file included.
    if (FileExists(path) && !AskOverwrite(path)) return SaveOutcome::Declined;
    if (!WriteDrawing(window, path)) return SaveOutcome::Failed;
    window.Caption = path;
    window.Modified = 0;
    Own(state, path);
    state.PartialRead = false;
    return SaveOutcome::Saved;
}

void PackDrawing(DrawingModel& model)
{
    // Packing is a round trip: the model is encoded and read back into a fresh model with the same
    // limits, and only that copy's tables and page data replace the originals.
    const std::string bytes = EncodeDrawing(model);
    DrawingModel packed(model.ElementLimit, model.StringLimit);
    ReadDrawingFromMemory(packed,
                          std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                          std::string(), false);
    model.EntityHeaders = std::move(packed.EntityHeaders);
    model.EntityBodies = std::move(packed.EntityBodies);
    model.EntityStates = std::move(packed.EntityStates);
    model.EntityCount = packed.EntityCount;
    model.Strings = std::move(packed.Strings);
    model.StringCount = packed.StringCount;
    model.Pages = packed.Pages;
    for (int p = 0; p < PageCount; ++p) {
        const auto i = static_cast<std::size_t>(p);
        model.PageUsed[i] = packed.PageUsed[i];
        if (!model.PageUsed[i]) model.PageShown[i] = 0;
    }
    if (model.CurrentPage < 0 || model.CurrentPage >= PageCount ||
        !model.PageUsed[static_cast<std::size_t>(model.CurrentPage)])
        model.CurrentPage = 0;
    // The current page is always marked used and shown, so page 0 is forced into use when it
    // replaced an unused current page.
    model.PageUsed[static_cast<std::size_t>(model.CurrentPage)] = 1;
    model.PageShown[static_cast<std::size_t>(model.CurrentPage)] = 1;

    if (auto* view = dynamic_cast<DrawingView*>(&model)) {
        // Pick and candidate indices refer to the old numbering, so they are reset.
        view->PickedEntity = -1;
        view->EditedEntity = -1;
        view->CandidatesOffered = 0;
        view->LastCandidate = -1;
        view->CurrentCandidate = 0;
        view->SolutionCount = 0;
    }
}

int DeleteBackupFiles(const fs::path& folder)
{
    std::error_code ec;
    int deleted = 0;
    // The backups that running windows (of this or another program) write stay with their owner files.
    std::set<fs::path> held;
    // The first pass collects each held backup and its owner file, named by the backup without the
    // suffix; the second pass deletes everything else.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().string();
        if (name.ends_with(kBackupOwnerSuffix) && OwnerFileHeld(name)) {
            held.insert(entry.path());
            held.insert(name.substr(0, name.size() - std::string(kBackupOwnerSuffix).size()));
        }
    }
    fs::directory_iterator it(folder, ec);
    if (ec) return 0;
    for (const fs::directory_entry& entry : it) {
        std::error_code e;
        // A symbolic link is removed itself, never what it points to.
        if (entry.is_directory(e) && !entry.is_symlink(e)) continue;
        if (held.count(entry.path())) continue;
        // Only a removal that reports success without an error is counted.
        if (fs::remove(entry.path(), e) && !e) ++deleted;
    }
    return deleted;
}

#pragma once
// The file side of the drawing windows, without any widget: the caption of a new drawing, reading
// and saving with the rules that keep a user's files safe, the database pack and the deletion of
// the automatic backups. The main window (TZrCadForm) calls these from its menu handlers.
//
// Saving rules:
// - every save writes through the checked WriteDrawing; the window's modified flag is cleared
//   (and, for Save As, the caption changed) only when the write succeeded;
// - an overwrite save asks before replacing an existing file that this window neither read nor
//   wrote itself (an UNTITLE<n>.DG4 left from an earlier run, the *.DG4 caption of a converted
//   *.DG1 drawing, a file that failed to load), and asks the partial-read question when the
//   window's drawing holds only part of its file (stopped at the element capacity, or read from
//   a damaged file);
// - an overwrite save also asks before replacing the window's own file when that file has changed
//   on disk (size or modification time) since the window read or last wrote it: another window,
//   another program or another workstation saved it meanwhile.
#include "engine/DrawingWindow.h"
#include "model/DrawingFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// Messages and questions (UTF-8).
inline constexpr const char* kFileNotFoundMessage = "ファイルが見つかりません。";
inline constexpr const char* kOverwriteQuestionSuffix = "\n上書きしますか。"; // follows the path
inline constexpr const char* kChangedElsewhereQuestion = "は他で変更されています。\n上書きしますか。"; // follows the path
inline constexpr const char* kPackQuestion = "データベース圧縮しますか。";
inline constexpr const char* kBackupDeleteQuestion = "バックアップファイル削除しますか。";
// File chooser filters and titles.
// The drawing file type, under one name in the open and the save dialog.
inline constexpr const char* kDrawingFilter = "ＺＲＣＡＤ 形式(*.DG4)|*.DG4";
inline constexpr const char* kOpenDrawingTitle = "開く";
inline constexpr const char* kSaveDrawingTitle = "名前を付けて保存";

// A file's size and modification time, as the file system gives them.
struct FileStamp {
    std::uintmax_t Size = 0;
    std::filesystem::file_time_type Modified{};
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
// Nothing when the file is not there or cannot be examined.
std::optional<FileStamp> StampOf(const std::string& path);

// True when a and b name the same file: relative parts, "..", symbolic and hard links resolved.
bool SameDrawingFile(const std::string& a, const std::string& b);

// What the program knows about the file behind one drawing window.
struct DrawingFileState {
    std::string OwnedPath;    // the file this window last read completely or wrote; empty: none
    std::optional<FileStamp> OwnedStamp; // OwnedPath as it was just after that read or write
    std::string ShownPath;    // the file the window shows: the one it read (also a converted *.DG1
                              // or a file read in part) or last wrote; empty: none
    bool PartialRead = false; // the window holds only part of its file: reading stopped at the
                              // element capacity or at damage (the user was told)
    PartialReadCause PartialCause = PartialReadCause::Capacity;
};

// The caption of File New: dg4Folder + "/UNTITLE" + (openWindows + 1) + ".DG4".
std::string UntitledCaption(const std::string& dg4Folder, int openWindows);

// Reads path into the window (ReadDrawing) and keeps what the saving rules need. A successful
// read gives the window its caption (the path, or for a *.DG1 file the *.DG4 name it will be saved
// under; also returned in caption, unchanged on failure) and the view the drawing was saved with,
// and frames the current page (FitView). The caller refills the page list and redraws.
int ReadDrawingFile(DrawingWindow& window, DrawingFileState& state, const std::string& path,
                    std::string& caption, DrawingReadResult* result = nullptr);

enum class SaveOutcome { Saved, Declined, Failed };

// The overwrite save under the window's caption. Asks first as the saving rules say (Yes/No);
// a refusal gives Declined. Saved: Modified is 0 and the file is the window's own.
SaveOutcome OverwriteSave(DrawingWindow& window, DrawingFileState& state);

// Save As to path: asks path + "\n上書きしますか。" when the file exists (Yes/No). Saved: the
// caption is path, Modified 0 and the file the window's own; otherwise nothing changes.
SaveOutcome SaveDrawingAs(DrawingWindow& window, DrawingFileState& state, const std::string& path);

// The database pack, in memory: deleted slots are dropped, the rest renumbered in order, the
// string table rebuilt with the texts still referred to, chains and pages kept. The current page
// stays when it is still used (else page 0), as do the shown flags of used pages; the view and
// the document information are untouched. Any pick state of a window is cleared.
void PackDrawing(DrawingModel& model);

// Deletes every file of folder (not its sub folders) one by one; the number deleted. Files that
// cannot be deleted are left, as are the backups that running windows write and their owner files
// (engine/BackupSlots.h).
int DeleteBackupFiles(const std::filesystem::path& folder);

#pragma once
// The numbered operations of a CAM job (CamState()): each operation command writes its NC lines
// under OperationCount, adds the lengths it cuts and ends with EndOperation; an undo clears an
// operation's active flag; the NC header's length is the sum over the active operations. Shared by
// the wire-cut and milling jobs.
#include "engine/NeighbourServices.h"

#include <string>

class DrawingWindow;

// Closes the operation being written with the tool at (x, y): it becomes active with that end
// position and the count grows by one (true). Past number 997: "操作回数がオーバーしましたＣＡＭ終了して下さい。"
// and nothing changes (the operation's lines are never saved). When its lines did not all reach
// the temporary NC files: "作業ファイル（NCDATA.OUT）に書き込めません。…", the files keep the lines
// of the operations before it only, its number is used up without becoming active, the tool goes
// back where the last active operation left it (as an undo puts it) and the page is redrawn
// without its tracks (false).
bool EndOperation(DrawingWindow& window, double x, double y);
// Adds a cut length to the operation being written.
void AddCutLength(DrawingWindow& window, double length);
// The cut lengths of the active operations, summed in ascending order of their numbers.
double TotalCutLength();
// The highest active operation below number `below`, or -1.
int HighestActiveOperation(const CamJobState& job, int below);
// The machining origin a job's start takes from its origin step's event: a typed point, a right
// click or a Ctrl+click intersection as given, a picked element's snap point; other events keep
// the origin before.
void TakeMachiningOrigin(DrawingWindow& window, int event, CamJobState& job);
// The undo of a job's last operation: asks kUndoQuestion, clears the last active operation's flag
// and puts the tool back where the active operation before it ended, or at the machining origin.
// Beeps when no operation is active. Returns what is left: None when nothing was taken back (or
// the user said no), Earlier when an earlier operation is still active, NoneLeft otherwise.
enum class TakenBack { None, Earlier, NoneLeft };
TakenBack TakeBackLastOperation(CamJobState& job);
// The first step of saving a job's NC program: the window's save dialog in the NC folder with the
// filter and default extension of the post's extension choice (NcSaveDialogChoice), the prompt
// kSaveNcPrompt, no picks, a typed key or the save button opening the dialog; step 1 waits for the
// chosen file.
void AskNcSavePath(DrawingWindow& window, int parmExt);
// Whether the user refuses to replace the NC file at path (a file there and kOverwriteCaption
// answered other than OK); false when no file is there.
bool NcOverwriteRefused(const std::string& path);
// Number 0 next, no operation active, no end positions and lengths (a job's start).
void ClearCamOperations(CamJobState& job);

inline constexpr const char* kTooManyOperations = "操作回数がオーバーしましたＣＡＭ終了して下さい。";
inline constexpr int kLastOperationNumber = 997;
inline constexpr const char* kUndoQuestion = "１操作戻しますか？";
inline constexpr const char* kSaveNcPrompt = "保存ＮＣファイル名を入力して下さい。";
inline constexpr const char* kOverwriteCaption = "ＮＣﾃﾞｰﾀ更新しますか！";

#pragma once
// The milling job: its start ("ミル実行", command 0x0A0F), the one-step undo ("戻る") and the
// finish ("ミル終了", command 0x0A0A) that assembles the NC program. Between start and finish the
// operation commands write keyed lines into WORK/NCDATA.OUT (MillNcLines.h), draw tracks
// (cam/TrackFile.h) and end with EndOperation (cam/CamOperations.h). What the job asks of
// the main window goes through MillHost() (MillJobHost.h), its dialogs through MillDialogs().
#include "engine/CommandTypes.h"

class DrawingWindow;

// Step 0: the start dialog (Cancel: MillGoBtn released, the idle command), then the machining
// origin is asked for. Step 1 takes it (a typed or clicked point, or the snap point of a picked
// element): the window's milling mode and local origin (LocalPosBtn pressed and disabled), the
// track file, WORK/NCDATA.OUT (failure: "ＮＣ用一時ファイルが作成できません。", everything of the
// start undone and the start begun again); the window is maximised, the file commands, the
// post-edit, code-edit and go buttons disabled; the job state from the post; the operation
// buttons enabled with HandHoleBtn pressed, the job shown in the info dialogs, and the hole
// command starts.
void StartMillSession(DrawingWindow& window, int event);

// Asks "１操作戻しますか？" and clears the active flag of the last active operation; the tool goes
// back to the end of the active operation before it (or to the machining origin); the page is
// redrawn and the running command restarts. Nothing active: a beep.
void UndoMillOperation(DrawingWindow& window);

// Step 0 first reads the program the save would write as the control reads it (JudgeSavedProgram):
// where it carries the compensation into another operation, "補正をキャンセルしないまま次の加工位置へ
// 移動します。" and back to CamReturnCommand with nothing asked or written. Otherwise it prepares the
// window's SaveDialog (the NC folder, the filter of the post's Ext) and asks for the file name; the host runs the dialog, which delivers event 7. An empty path (Cancel), a
// refused overwrite or a failure to read the temporary file or to write the program
// ("ファイルが開けません。", nothing replaced) return to CamReturnCommand with the job as it was.
// Otherwise the program is assembled (the O number asked for when the post wants one), written
// with WORK/NCDATA.$$1 and $$2 (one of those that cannot be written is named, path +
// " に保存できません。", and the job ends all the same), a T code given to two tools reported, and
// the job ends.
void FinishMillSession(DrawingWindow& window, int event);

// The NC number format and the job's switches from the program's post.
void TakeMillNcFormat();

inline constexpr const char* kONumberQuestion = "Ｏナンバー入力して下さい。（'Ｏ'は不要です。）";
inline constexpr const char* kDuplicateTCode = "重複するＴコードが存在します。\n確認後修正して下さい。";

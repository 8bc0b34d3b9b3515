#pragma once
// The wire-cut job: its start ("カット実行", command 0x090F), the one-step undo ("戻る") and the NC
// save that ends it ("カット終了", command 0x0907). Between start and save the operation commands
// (0x0900 .. 0x0906) write keyed lines into the temporary NC files (NcTempFiles.h), draw tracks
// (TrackFile.h) and end with EndOperation (CamOperations.h). What the job asks of the main window
// goes through JobHost() (WireJobHost.h); the CUT panel's state is CutPanel().
#include "engine/CommandTypes.h"
#include "cam/CamOperations.h"
#include "cam/CamPrompts.h"

class DrawingWindow;

inline constexpr CommandId WireClosedContourId = 0x0900;
inline constexpr CommandId WireOpenContourId = 0x0901;
inline constexpr CommandId WireSingleElementId = 0x0902;
inline constexpr CommandId WireHoleId = 0x0903;
inline constexpr CommandId WireCorelessId = 0x0904;
inline constexpr CommandId WireOptionCode1Id = 0x0905;
inline constexpr CommandId WireOptionCode2Id = 0x0906;
inline constexpr CommandId SaveWireNcId = 0x0907;
inline constexpr CommandId StartWireJobId = 0x090F;

// Step 0: the post and condition dialog (Cancel: CutGoBtn released, the idle command), then the
// machining origin is asked for. Step 1 takes it (a typed or clicked point, or the snap point of a
// picked element): it becomes the window's local origin (LocalPosBtn pressed and disabled) and the
// wire's place; the track file and the temporary NC files are created (failure:
// "ＮＣ用一時ファイルが作成できません。", everything of the start undone and the start begun again);
// the window is maximised, the file commands, the post-edit, code-edit and go buttons are
// disabled; the job state takes the post's switches; the job buttons are enabled and the closed
// contour command starts.
void StartWireJob(DrawingWindow& window, int event);

// Asks "１操作戻しますか？" and clears the active flag of the last active operation; the wire goes
// back to the end of the active operation before it (or to the machining origin, and the next
// operation is again the first of its programs); the page is redrawn and the running command
// restarts. Nothing active: a beep.
void UndoOperation(DrawingWindow& window);

// Step 0 first refuses, with nothing asked or written, a job in which an operation follows one that
// leaves the wire in the work ("ワイヤーを切断しないまま次の加工位置へ移動します。") or whose
// operations' lines, read one after the other as the control reads them, carry the compensation
// into another operation ("補正をキャンセルしないまま次の加工位置へ移動します。"). Otherwise it
// prepares the window's SaveDialog (the NC folder, the filter of ParmExt) and asks for the
// file name; the host runs the dialog, which delivers event 7. An empty path (Cancel), a refused
// overwrite of the program or of its cut-off program, or a failed write of either
// ("ファイルが開けません。", neither file replaced) return to CamReturnCommand with the job as it was.
// Otherwise the program is written (block A with the header, the active operations' lines, block
// G) and, with ParmDivOut, the cut-off program beside it, both replaced together; then the job ends: the local origin
// goes, LocalPosBtn and the file commands come back, the job buttons are disabled, the go,
// post-edit and code-edit buttons enabled, the page redrawn and the idle command started.
void SaveWireNc(DrawingWindow& window, int event);

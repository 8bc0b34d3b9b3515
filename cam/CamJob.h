#pragma once
// The steps of a CAM job that wire cutting and milling share: the start's two steps up to the open
// job (the start dialog, the machining origin, the track file and the temporary NC files), the
// job's end, the return to the command that ran before a job button, and the first steps of the
// NC save. Each machine's job (wirecut/WireJob.h, milling/MillJob.h) adds its own state, its
// dialog and its NC program; the tab's state and the host are the machine's CamPanelState.
#include <optional>
#include <string>

class CamPanelState;
class DrawingWindow;

// Step 0 of a job start after the start dialog: Cancel (confirmed false) releases the go button
// and starts the idle command; OK asks for the machining origin (a point, or the snap point of a
// picked element) and goes to step 1.
void AskMachiningOrigin(DrawingWindow& window, CamPanelState& panel, bool confirmed);

// Step 1 of a job start: the machining origin from the event becomes the window's local origin
// (LocalPosBtn pressed and disabled) and the tool's place; the track file is opened and its tracks
// drawn; the temporary NC files are created (cutOff: the cut-off program's too). True when the job
// can open: the window is the job's (JobWindow) from here on. When the files cannot be created: "ＮＣ用一時ファイルが作成できません。", the local origin
// and the track file are given up, the go button is released, the start begins again, false.
bool OpenJobFiles(DrawingWindow& window, int event, CamPanelState& panel, bool cutOff);

// The open job on the main window: the drawing window maximised, the file commands disabled, the
// tab's buttons as CamPanelState::ShowJobStarted says (the cut to the left with G41).
void ShowJobOpen(DrawingWindow& window, CamPanelState& panel);

// The window's milling mode and local origin off, LocalPosBtn released and enabled.
void ClearJobOrigin(DrawingWindow& window, CamPanelState& panel);

// Ends the job: the local origin goes, no CAM mode and no job window, the track file and the temporary NC files
// closed, the file commands back, the tab's buttons as CamPanelState::ShowJobEnded says, the page
// redrawn and the idle command started.
void EndCamJob(DrawingWindow& window, CamPanelState& panel);

// The job's NC program could not be written: the user is asked whether to end the job without it
// (kEndWithoutSaveQuestion, Yes/No); Yes ends the job (EndCamJob), anything else goes back to
// CamReturnCommand with the job open.
void OfferEndWithoutSave(DrawingWindow& window, CamPanelState& panel);

inline constexpr const char* kEndWithoutSaveQuestion =
    "ファイルが開けません。\nＮＣデータを保存しないでＣＡＭ終了しますか？";

// Starts the command that ran before the last job button (CamReturnCommand).
void ReturnToCommand(DrawingWindow& window);

// The NC save up to the chosen file: step 0 refuses while the program holds a coordinate the post
// cannot write ("ポストの桁数で書けない座標があります。…", back to CamReturnCommand), else asks for it (the NC folder, the filter of the post's
// extension choice parmExt; the host opens the dialog), step 1 takes the chosen file (event 7;
// other events beep). The path to write; nothing while the command waits, and nothing after a
// Cancel or a refused overwrite, when the job has gone back to CamReturnCommand.
std::optional<std::string> TakeNcSavePath(DrawingWindow& window, int event, CamPanelState& panel, int parmExt);

#pragma once
// The command engine: one command runs at a time in the whole program. A command is a step
// machine, a plain function of (drawing window, event code) found by its id in the command table;
// StartCommand starts it at step 0, DispatchCommandEvent delivers each further event. Interrupting
// functions (page and grid dialogs, print, plot, temporary store and recall, window move, box zoom,
// local origin) run on top of the command and give it back its prompt and masks when they end.
// The engine also writes the automatic backup every (AutoSave + 1)-th event of a window, and owns
// the prompt line and the status boxes.
//
// Every command step follows one pattern: step 0 sets the prompt, the pick mask, the input flags
// and, where it offers one, the repeat value, then its next step; later steps act on events; an
// unexpected event beeps; after success the handler records undo, ends the undo group and calls
// StartCommand(window, -1), so that a command runs again and again until another is chosen.
#include "engine/CommandTypes.h"
#include "engine/DrawingWindow.h"
#include "engine/NeighbourServices.h"

#include <string>
#include <string_view>

// ---- The command table ----
// Adds (or replaces) the handler of a command id. Later subsystems register their handlers at
// start; ids they do not register are looked up in the neighbours' command providers
// (Neighbours(), NeighbourServices.h). The idle command 0xFFFF is registered from the start.
void RegisterCommand(CommandId id, CommandHandler handler);
// Removes a registration.
void UnregisterCommand(CommandId id);
// The handler of an id, or nullptr when there is none (the event is then dropped).
CommandHandler FindCommandHandler(CommandId id);

// Starts command id, or restarts CurrentCommand for -1; refused with a beep while an
// interrupting function runs, and as RefuseOutsideCamJob says.
void StartCommand(DrawingWindow& window, CommandId id);
// Delivers one event to the running command; refused as RefuseOutsideCamJob says.
void DispatchCommandEvent(DrawingWindow& window, int event);
// A CAM job runs in another drawing window (CamJobElsewhere): a beep and kCamRunningMessage (stop
// icon, MessageCaption), and true: the caller gives nothing of this window to the command, which
// is the job's.
bool RefuseOutsideCamJob(DrawingWindow& window);
// The state without a command: at step 0 it clears the prompt, pick mask, input flags and repeat
// value; any later event restarts it.
void IdleCommand(DrawingWindow& window, int event);

// ---- Interrupting functions ----
// The owner of an interrupting function registers its step function here. An id without a
// handler ends at once.
void RegisterInterrupt(int id, InterruptHandler handler);
void UnregisterInterrupt(int id);
// The handler registered for an interrupting function, or nullptr.
InterruptHandler FindInterruptHandler(int id);
// Keeps the command's flags, mask and prompt as the prompt line shows it (so that it comes back in
// black), suspends its drag preview, then starts the function with event 0. Refused with a beep
// while another one runs.
void BeginInterrupt(DrawingWindow& window, int id);
// Delivers an event to the running interrupting function.
void DispatchInterrupt(DrawingWindow& window, int event);
// Ends the running interrupting function and gives the command back its flags, mask, drag
// preview and prompt; does nothing when none runs.
void EndInterrupt(DrawingWindow& window);

// ---- What a step sets ----
// The prompt line: a leading blank shows the rest in blue, a leading '@' in green, any other text
// in black; the empty text clears it. Text is UTF-8.
void SetPrompt(DrawingWindow& window, std::string_view text);
// What the prompt line shows for a prompt text: the text without its colour mark, and the colour.
struct ShownPrompt {
    std::string text;
    Rgb colour;
};
ShownPrompt PromptShown(std::string_view text);
void SetInputFlags(DrawingWindow& window, std::int32_t flags);
void SetPickMask(DrawingWindow& window, std::int32_t mask);
// The repeat value (Space and the repeat box enter it again as event 0): on 1 offers value, 0
// withdraws it.
void SetRepeatValue(DrawingWindow& window, int on, double value);

// ---- Status boxes ----
// "X " / "Y " and the coordinate with 3 decimals, trailing zeros cut; a box is rewritten only when
// its text changes.
void ShowCursorPosition(DrawingWindow& window, double x, double y);
// "G " and the pitch with 3 decimals, trailing zeros cut.
void ShowGridPitch(DrawingWindow& window, double pitch);
// "S " and the scale with 5 decimals, trailing zeros cut.
void ShowScale(DrawingWindow& window, double scale);
// "P " and CurrentPage.
void ShowPage(DrawingWindow& window);

// ---- The automatic backup ----
// The file the backup of a window goes to: ClaimBackupPath of engine/BackupSlots.h.
// Shown when the backup cannot be written; its path follows.
inline constexpr const char* kBackupFailedMessage = "自動バックアップの保存に失敗しました！\n";

// Connects the undo journal to the engine and the screen (erase and redraw of elements, the Undo
// and Redo buttons, Modified, the command restart). The program's start calls it.
void ConnectUndoJournal();

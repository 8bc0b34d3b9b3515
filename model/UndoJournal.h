#pragma once
// The undo journal: every change a command makes to the entity store is recorded, group by group,
// as 80-byte records in WORK/UNDO.DAT; undo moves a group's inverse into WORK/REDO.DAT and redo
// moves it back. One journal serves the whole program; it is emptied whenever the drawing it
// belongs to could change (window created or activated, last window closed, page selected,
// database packed, script drawing calls), so undo never reaches into another drawing.
//
// The files are held under an exclusive lock: a process that finds them held by another on the same
// data root keeps journal files of its own, named with its process id, and removes them at the end.
// A group's records are gathered and written in blocks of about 1 MB, and read back the same way.
// Every read and write is checked. A change whose records cannot all be written is refused, the
// same way for every command: the command runs its step to the end, recording nothing more, and
// then (SettleRefusedChange, called by the command engine after every command event) everything
// it recorded since the last group written is taken back from the drawing record by record and
// dropped, so drawing and journal are as they were before it, with a warning each time. A dropped group gives its disk space back (the
// file is cut to where the group began), an emptied journal all of it, and the files are left
// empty when the journal is closed. A failed write of undo's or redo's inverse records empties the
// journal (warned once until a group is written again); a failed or short read abandons that undo
// or redo and leaves the drawing untouched.
#include "model/DrawingModel.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>

// Operation codes of a record.
enum UndoCode : std::uint8_t {
    UndoAdded = 0,          // one element added
    UndoDeleted = 1,        // one element deleted
    UndoChanged = 2,        // one element changed in place (the record holds the state before)
    UndoAddedMany = 10,     // elements added, one record each
    UndoDeletedMany = 11,   // elements deleted
    UndoChangedMany = 12,   // elements changed in place
};

inline constexpr std::size_t UndoRecordSize = 80;

// One record: {group, code, slot, header, body}, little-endian, bytes 5-7 unused (0).
struct UndoRecord {
    std::int32_t group = 0;
    std::uint8_t code = 0;
    EntitySlot slot = -1;
    EntityHeader header = 0;
    EntityBody body{};
    friend bool operator==(const UndoRecord&, const UndoRecord&) = default;
};

std::array<std::uint8_t, UndoRecordSize> EncodeUndoRecord(const UndoRecord& r);
void EncodeUndoRecordInto(const UndoRecord& r, std::uint8_t* bytes); // UndoRecordSize bytes
UndoRecord DecodeUndoRecord(const std::uint8_t* bytes); // UndoRecordSize bytes

// The journal's counters (program-wide).
struct UndoJournalState {
    std::int32_t UndoGroupNo = 0; // group now being recorded; 0 .. UndoGroupNo - 1 are complete
    std::int32_t RedoGroupNo = 0;
    std::int32_t UndoCount = 0;   // valid records in UNDO.DAT
    std::int32_t RedoCount = 0;   // valid records in REDO.DAT
};
const UndoJournalState& UndoJournal();

// What the journal needs of the program around it; every hook may be empty.
struct UndoHooks {
    // Takes an element off the screen (what lies beneath it shows again); between BeginErasing
    // and EndErasing the screen may gather the erased elements and paint them over once at the
    // end, by when they are deleted or changed.
    std::function<void(DrawingModel&, EntitySlot)> EraseEntity;
    std::function<void(DrawingModel&)> BeginErasing, EndErasing;
    std::function<void(DrawingModel&, EntitySlot)> DrawEntity;  // draw in its normal colour
    std::function<void(DrawingModel&)> RedrawPage;              // redraw the window's page whole
    std::function<void(bool)> SetUndoButton;                    // main window's UndoBtn enabled
    std::function<void(bool)> SetRedoButton;
    std::function<void(DrawingModel&)> MarkModified;            // the window's Modified = 1
    std::function<void(DrawingModel&)> RestartCommand;          // StartCommand(window, -1)
    std::function<bool()> ScriptRunning;                        // a script runs: buttons stay off
};
UndoHooks& UndoJournalHooks();

// Creates (or empties) WORK/UNDO.DAT and WORK/REDO.DAT below the data root under their lock and
// empties the journal; when another process holds them, this process's own UNDO.<pid>.DAT and
// REDO.<pid>.DAT instead (and own files left behind by ended processes are removed). False when
// a file cannot be opened; the journal then refuses to record (with one warning at the first
// change) until it is opened again.
bool OpenUndoJournal();
// The same in the given WORK folder (the program's start passes the one below its data root).
bool OpenUndoJournal(const std::filesystem::path& workFolder);
// Empties and closes the files, releasing their lock; files of this process's own are removed.
void CloseUndoJournal();
// The undo file in use; empty while the journal is closed.
const std::filesystem::path& UndoJournalPath();

// Empties both journals and disables the Undo and Redo buttons.
void ResetUndo(DrawingModel& window);
// Closes the group being recorded (when it holds records) and marks the drawing modified; a group
// written after an undo empties the redo journal. A group that cannot be written whole is kept to
// be taken back, and the drawing is not marked. Within a command's step the group is closed when
// the step ends (EndCommandStep): whatever one event of a command changes (a fillet's two trimmed
// elements and its arc, say) is one undo step, which undo takes back whole.
void NextUndoGroup(DrawingModel& window);
// Called by the command engine when the outermost command step is done: closes the group a step
// asked to close, then takes back a change whose records could not be written
// (SettleRefusedChange); nothing while a step still runs.
void EndCommandStep(DrawingModel& window);
// When a group could not be written: takes back from the window every change recorded since the
// last group written (what was added at the end of the store goes again), redraws the page and
// reports the refusal; nothing otherwise.
void SettleRefusedChange(DrawingModel& window);
// Held by the command engine while a command's step runs: a group that cannot be written is then
// taken back when the step is done (a command may record, close its group and only then change
// the element); outside any step NextUndoGroup takes it back at once.
class CommandStepScope {
public:
    CommandStepScope();
    ~CommandStepScope();
    CommandStepScope(const CommandStepScope&) = delete;
    CommandStepScope& operator=(const CommandStepScope&) = delete;
    static bool Active();
};
// Records the slot's current header and body under code; 1 when recorded (or kept to be taken
// back at the group's end when the journal cannot take it), 0 for a slot outside the store (-1).
int PushUndo(DrawingModel& window, int code, EntitySlot slot);
// As PushUndo with a header and body taken before the slot was changed; leaves UndoBtn alone.
int PushUndoValues(DrawingModel& window, int code, EntitySlot slot, EntityHeader header, const EntityBody& body);
// Records the slot's current state in the redo journal.
int PushRedo(DrawingModel& window, int code, EntitySlot slot);
// Undoes the last complete group / redoes the last undone one; each restarts the command. A group
// still open is closed first; when it has to be taken back, that is all they do.
void UndoGroup(DrawingModel& window);
void RedoGroup(DrawingModel& window);

// Reads record n of the undo (redo = false) or redo journal; false when it cannot be read.
bool ReadJournalRecord(bool redo, std::int32_t n, UndoRecord& out);

// The undo group of one change to many elements, written whole before the change is made, so that
// a journal that cannot take it leaves the drawing as it is: Push gathers the record of a slot's
// current state (written in blocks as they fill), Commit writes the rest, empties the redo journal
// and ends the group (NextUndoGroup). When a write fails, the journal stays as it was before the
// group (the redo journal too), the failure is reported, and Commit returns false: the command
// then changes nothing. A writer dropped without Commit drops its records.
class UndoGroupWriter {
public:
    explicit UndoGroupWriter(DrawingModel& window); // ends a group left open first
    ~UndoGroupWriter();
    UndoGroupWriter(const UndoGroupWriter&) = delete;
    UndoGroupWriter& operator=(const UndoGroupWriter&) = delete;

    // Records the slot's current header and body under code; nothing for a slot outside the store.
    void Push(int code, EntitySlot slot);
    // True when the group is written (or holds no record).
    bool Commit();

private:
    DrawingModel& window_;
    std::int64_t records_ = 0;
    bool failed_ = false;
    bool done_ = false;
};

// A change to this many elements of the window is shown by one redraw of its page rather than
// element by element: when they are a few hundred or more and at least an eighth of its slots.
bool RedrawsWholePage(const DrawingModel& window, std::int64_t elements);

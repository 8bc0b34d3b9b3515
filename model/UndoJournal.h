#pragma once
// The undo journal: every change a command makes to the entity store is recorded, group by group,
// as 80-byte records in WORK/UNDO.DAT; undo moves a group's inverse into WORK/REDO.DAT and redo
// moves it back. One journal serves the whole program; it is emptied whenever the drawing it
// belongs to could change (window created or activated, last window closed, page selected,
// database packed, script drawing calls), so undo never reaches into another drawing.
//
// Every read and write of the files is checked: a failed write empties the journal and warns once;
// a failed or short read abandons that undo or redo and leaves the drawing untouched.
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
    std::function<void(DrawingModel&, EntitySlot)> EraseEntity; // draw in the background colour
    std::function<void(DrawingModel&, EntitySlot)> DrawEntity;  // draw in its normal colour
    std::function<void(bool)> SetUndoButton;                    // main window's UndoBtn enabled
    std::function<void(bool)> SetRedoButton;
    std::function<void(DrawingModel&)> MarkModified;            // the window's Modified = 1
    std::function<void(DrawingModel&)> RestartCommand;          // StartCommand(window, -1)
    std::function<bool()> ScriptRunning;                        // a script runs: buttons stay off
};
UndoHooks& UndoJournalHooks();

// Creates (or truncates) WORK/UNDO.DAT and WORK/REDO.DAT below the data root and empties the
// journal. False when a file cannot be opened; the journal then refuses to record (with one
// warning at the first change) until it is opened again.
bool OpenUndoJournal();
// The same in a given folder, and with the two paths given (used by tests).
bool OpenUndoJournal(const std::filesystem::path& workFolder);
bool OpenUndoJournalFiles(const std::filesystem::path& undoPath, const std::filesystem::path& redoPath);
void CloseUndoJournal();

// Empties both journals and disables the Undo and Redo buttons.
void ResetUndo(DrawingModel& window);
// Closes the group being recorded (when it holds records) and marks the drawing modified.
void NextUndoGroup(DrawingModel& window);
// Records the slot's current header and body under code; 1 when recorded, 0 for a slot outside
// the store (-1). The first record of a new group empties the redo journal.
int PushUndo(DrawingModel& window, int code, EntitySlot slot);
// As PushUndo with a header and body taken before the slot was changed; leaves UndoBtn alone.
int PushUndoValues(DrawingModel& window, int code, EntitySlot slot, EntityHeader header, const EntityBody& body);
// Records the slot's current state in the redo journal.
int PushRedo(DrawingModel& window, int code, EntitySlot slot);
// Undoes the last complete group / redoes the last undone one; each restarts the command.
void UndoGroup(DrawingModel& window);
void RedoGroup(DrawingModel& window);

// Reads record n of the undo (redo = false) or redo journal; false when it cannot be read.
bool ReadJournalRecord(bool redo, std::int32_t n, UndoRecord& out);

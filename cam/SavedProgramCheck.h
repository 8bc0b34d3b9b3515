#pragma once
// The program as it is saved, read block by block as the control reads it from its first line to
// its last, with the modal motion and the cutter compensation carried from one operation to the
// next. Each operation's own program is judged before it is written (ProgramGate.h); what only
// the whole job shows is judged here, before the save asks or writes anything: the compensation
// switched on while it is still on (the control stops), and a rapid move across the work made with
// the compensation still on from the operation before (the positioning to the next operation set
// off by the tool radius, in a direction the control chooses).
#include <string_view>

struct SavedProgramFault {
    int line = 0; // the program's line at fault (from 1); 0 for none
    bool Clean() const { return line == 0; }
};

// The first block of the program text (lines ended by LF or CR LF, Shift-JIS, comments in
// parentheses) that switches the compensation on (G41 or G42) while it is on, or makes a rapid
// move in X or Y (G00, given or in force) while it is on without cancelling it (G40) in the same
// block. A Z move alone under the compensation is no fault.
SavedProgramFault JudgeSavedProgram(std::string_view program);

inline constexpr const char* kCompensationLeftOn = "補正をキャンセルしないまま次の加工位置へ移動します。";

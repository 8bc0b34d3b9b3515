#pragma once
// The one start of the program. The workstation (app/main.cpp), the test tools and every test
// fixture bring the program up through InitialiseProgram, so that all of them run with the same
// settings, folders, command table and connections; nothing is connected from a window's
// constructor or on first use.
class SettingsStore;

// Starts everything the program holds besides its windows, in this order:
//  1. the settings: the message caption, the program folder (the data root), the run-time start
//     values, the values of store and the switches derived from them;
//  2. the command record (the first point command current, the last command of each palette
//     tab), the CAM and plot state words;
//  3. the WORK folder below the data root and the undo journal files in it, made afresh; a folder
//     that cannot be made is named in a message;
//  4. the engine's connections: the undo journal's hooks and the frame's interrupting functions
//     (page manager, grid, print, plot, window move, box zoom, local origin);
//  5. the commands and neighbour services of every subsystem.
// False when the WORK folder or the journal files could not be made (the user has been told; the
// program runs on without undo).
bool InitialiseProgram(SettingsStore& store);

// The end of the program: the undo journal files are closed.
void FinishProgram();

// For tests: every program-wide state goes back to what it was before InitialiseProgram, without
// touching a file: the settings, the command record, the CAM and plot words, the milling post
// (all zero) and its dialog host (empty), the neighbour services, the script's user dialog pool, the redraw switches, the input box's sources, every command module's state
// (CommandState), the undo journal (closed and empty), the active drawing window (none) and the
// engine's screen (the silent one).
// The command table keeps what the program's start entered. A fixture calls InitialiseProgram in
// its set-up and ResetProgramState in its tear-down.
void ResetProgramState();

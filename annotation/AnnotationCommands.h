#pragma once
// The commands of dimensions, notes and symbols.

// Enters every command of the subsystem in the command table (the program's start calls it once).
void RegisterAnnotationCommands();

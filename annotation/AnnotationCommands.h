#pragma once
// The commands of dimensions, notes and symbols, and what the engine asks of them.

// Enters every command of the subsystem in the command table and installs the subsystem's
// services (Neighbours().annotation); the program's start calls it once.
void RegisterAnnotationCommands();

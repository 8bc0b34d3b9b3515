#pragma once
// Starting a sibling program that runs on by itself (the viewer, the print program). Its path and
// every argument reach it as the file system's bytes, whatever their encoding: a data root or a
// folder whose name is not UTF-8 (Shift-JIS) is named to it as it is on disk.
#include <string>
#include <vector>

// Starts program (a path, not looked up in PATH) with args, detached: it is not this program's
// child, and it runs on when this one ends. True when it was started; false when it could not be
// run (missing, not executable, no process to be had).
bool StartDetachedProgram(const std::string& program, const std::vector<std::string>& args);

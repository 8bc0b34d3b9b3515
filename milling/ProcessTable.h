#pragma once
// The process list of the milling post: clearing entries and the list as the lines of a text list.
#include "milling/MillPostRecord.h"

#include <string>
#include <string_view>
#include <vector>

// An unused process: empty name, the five steps without tool, rapid, depth factor, flags and
// macro; the reserved bytes are kept.
void ClearProcess(ProcessRecord& process);
void ClearAllProcesses(MillPostRecord& post);

// The process list (UTF-8 lines): a title with caption and an empty line, the column heads, a rule
// of 71 '-', then every process with a name: its number and name, one line per step from the first
// up to the first step without a tool, and a rule.
std::vector<std::string> MillProcessListLines(std::string_view caption, const MillPostRecord& post = TheMillPost());

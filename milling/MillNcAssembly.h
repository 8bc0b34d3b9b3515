#pragma once
// The milling NC program made from the job's keyed temporary text, without any file or dialog:
// 1. the lines of the active operations are kept; with ToolOptimize, each run of consecutive
//    hole-process lines is regrouped step by step and, within a step, tool by tool (in the order
//    the tools first appear);
// 2. the keys are dropped and the tool blocks (from one 'T' line to the next) indexed with their
//    tool field and T code;
// 3. the program: the start code (with the O number), the header comment, the pre-selected first
//    tool (AtcMode 0), the body with the tool changes resolved against the neighbouring blocks
//    (header lines left out when the tool stays, trailer lines when the next block keeps it,
//    lines with "TOOL" outside their comments rewritten for the next tool), an empty line and the
//    end code. The user's names in the header comment are written as NcCommentText gives them.
#include "milling/MillPostRecord.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct MillNcAssembly {
    std::string pass1;   // the kept, regrouped keyed lines (WORK/NCDATA.$$1), LF
    std::string pass2;   // the same without keys (WORK/NCDATA.$$2), LF
    std::string program; // the NC program, LF line ends
    bool duplicate = false; // one T code is given to two different tools
};

// active: the operations' active flags. oNumber: with ONo, the answer to the O-number question
// (nothing: cancelled). postName, fileName: the names without folder, upper-cased in the header.
MillNcAssembly AssembleMillNc(const MillPostRecord& post, std::string_view temp, std::span<const std::uint8_t> active,
                              const std::optional<std::string>& oNumber, std::string_view postName,
                              std::string_view fileName);

// The program with CR LF line ends, as it is written to the NC file.
std::string WithCrLf(std::string_view program);

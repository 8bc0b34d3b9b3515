#include "wirecut/WireLeftInWork.h"

#include "core/Texts.h"
#include "engine/NeighbourServices.h"
#include "platform/base/Sjis.h"
#include "wirecut/CutPostRecord.h"
#include "wirecut/PostBlocks.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace {

// Whether an NC line (Shift-JIS) holds a program stop: M0, M1 (where `optionalStop` counts), M2 or
// M30, with any leading zeros.
bool StopsProgram(std::string_view line, bool optionalStop)
{
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (IsSjisLead(line[i])) {
            ++i; // (a two-byte character's trail byte is no letter)
            continue;
        }
        if (line[i] != 'M' && line[i] != 'm') continue;
        std::size_t j = i + 1;
        int code = 0;
        while (j < line.size() && std::isdigit(static_cast<unsigned char>(line[j]))) code = 10 * code + (line[j++] - '0');
        if (j == i + 1 || j - i > 4) continue;
        if (code == 0 || code == 2 || code == 30 || (code == 1 && optionalStop)) return true;
    }
    return false;
}

// Whether a line of a block of the job's condition (prompt lines aside) stops the program.
bool BlockStops(int block, bool optionalStop)
{
    const CutPostRecord& post = TheCutPost();
    const int condition = std::clamp(CamState().CutCondition, 0, kCutConditions - 1);
    for (const CutSlot& slot : post.Block(block)[static_cast<std::size_t>(condition)]) {
        const std::string line = SlotText(slot);
        if (line.find('?') == std::string::npos && StopsProgram(line, optionalStop)) return true;
    }
    return false;
}

} // namespace

bool WireStaysOnOutline(bool circle)
{
    const CutPostRecord& post = TheCutPost();
    return post.ParmRetCancel && (circle || post.ParmEsc);
}

bool PostStopsAfterCut()
{
    const CutPostRecord& post = TheCutPost();
    // (the M01 left out of the saved program is the first one: one of block A or B goes before)
    const bool optionalStop = !post.ParmFirstM01Cancel || BlockStops(BlockA, true) || BlockStops(BlockB, true);
    if (post.ParmEsc) return BlockStops(BlockD, optionalStop);
    return BlockStops(BlockE, optionalStop) || BlockStops(BlockF, optionalStop);
}

void MarkWireLeftInWork(CamJobState& job)
{
    if (job.OperationCount >= 0 && job.OperationCount < kCamOperations)
        job.OperationLeavesWire[static_cast<std::size_t>(job.OperationCount)] = 1;
}

bool WireDraggedToLaterOperation(const CamJobState& job)
{
    bool left = false;
    for (std::size_t n = 0; n < job.OperationActive.size(); ++n) {
        if (job.OperationActive[n] != 1) continue;
        if (left) return true;
        left = job.OperationLeavesWire[n] != 0;
    }
    return false;
}

bool LastOperationLeavesWire(const CamJobState& job)
{
    for (std::size_t n = job.OperationActive.size(); n-- > 0;)
        if (job.OperationActive[n] == 1) return job.OperationLeavesWire[n] != 0;
    return false;
}

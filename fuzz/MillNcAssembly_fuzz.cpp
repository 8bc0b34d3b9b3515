// Fuzz target of the milling job's temporary NC file as the NC assembly reads it: the first byte
// chooses the post's switches (tool optimisation, sequence numbers, tool changer mode, O number),
// the rest is the keyed text. The assembly never fails, keeps every line whole and ends the
// program with its end code.
#include "milling/MillNcAssembly.h"
#include "milling/MillNcLines.h"

#include "core/Texts.h"

#include <array>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    static MillPostRecord post;
    const std::uint8_t flags = data[0];
    StoreSlotText(post.ParmA[0], "%");
    StoreSlotText(post.ParmB[0], "M30");
    post.ToolOptimize = flags & 1;
    post.SeqnNo = (flags >> 1) & 1;
    post.AtcMode = static_cast<std::uint8_t>((flags >> 2) & 3);
    post.ONo = (flags >> 4) & 1;
    std::array<std::uint8_t, 1000> active{};
    for (std::size_t i = 0; i < active.size(); ++i) active[i] = static_cast<std::uint8_t>((i * 7 + flags) % 5 != 0);
    const std::string_view temp(reinterpret_cast<const char*>(data + 1), size - 1);
    const MillNcAssembly nc = AssembleMillNc(post, temp, active, std::string("12"), "P.MIL", "A.NC");
    if (nc.program.empty() || nc.program.back() != '\n') std::abort();
    if (!nc.program.ends_with("\nM30\n")) std::abort();
    if (!nc.pass1.empty() && nc.pass1.back() != '\n') std::abort();
    if (WholeLines(nc.pass1).size() != WholeLines(nc.pass2).size()) std::abort();
    return 0;
}

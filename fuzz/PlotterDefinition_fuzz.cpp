// Fuzz target of the plotter definition reader: any bytes are read as a definition for every
// paper size without fault; the language stays one of the three, the step one of the two, and
// every line-type string fits its 32-byte slot.
#include "output/PlotContext.h"
#include "output/PlotterDefinition.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (int paper = 0; paper <= 5; ++paper) {
        PlotContext& ctx = Plotting();
        ctx = PlotContext{};
        ApplyPlotterDefinition(bytes, paper);
        if (ctx.language > 2 || (ctx.unit != 0.025 && ctx.unit != 0.1)) std::abort();
        for (const auto* set : {&ctx.lineStrings, &ctx.circleStrings, &ctx.spareStrings})
            for (const std::string& s : *set)
                if (s.size() > 31 || s.empty() || s.back() != '\n') std::abort();
        if (ctx.output.size() > 3 * size + 16) std::abort();
    }
    (void)PlotterExitBlock(bytes);
    return 0;
}

/*
 * Gives the one process-wide plot context and appends plot text, writing each line feed as CR LF.
 */
#include "output/PlotContext.h"

#include "core/CommandState.h"

PlotContext& Plotting() { return CommandState<PlotContext>(); }

void PlotWrite(std::string_view text)
{
    std::string& out = Plotting().output;
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
}

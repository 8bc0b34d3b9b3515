// zrcmd: replays a drawing script headless and writes the resulting drawing.
//
//   zrcmd [--in DRAWING] [--capacity N] [--client WIDTHxHEIGHT] SCRIPT OUTPUT
//
// The transcript of what the user would have seen goes to standard output. A usage error, a
// drawing that cannot be read, a script line that cannot be run or an OUTPUT that cannot be
// written: one line "zrcmd: LINE: message" on standard error (LINE 0 outside the script), exit
// status 1, and OUTPUT is neither created nor changed.
#include "tools/replay/ReplaySession.h"
#include "tools/replay/ScriptWords.h"
#include "platform/base/FileSizeSignal.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

namespace {

constexpr const char* kUsage = "usage: zrcmd [--in DRAWING] [--capacity N] [--client WIDTHxHEIGHT] SCRIPT OUTPUT";

struct Arguments {
    ReplayOptions options;
    std::string script;
    std::string output;
};

void ParseClient(std::string_view text, ReplayOptions& options)
{
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) throw ReplayFailure(0, "--client: WIDTHxHEIGHT expected");
    try {
        options.width = static_cast<int>(ParseIntegerIn(text.substr(0, x), 1, 20000, "width"));
        options.height = static_cast<int>(ParseIntegerIn(text.substr(x + 1), 1, 20000, "height"));
    } catch (const ScriptError& e) {
        throw ReplayFailure(0, std::string("--client: ") + e.what());
    }
}

Arguments ParseArguments(int argc, char** argv)
{
    Arguments a;
    std::vector<std::string> plain;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw ReplayFailure(0, std::string(arg) + " needs a value; " + kUsage);
            return argv[++i];
        };
        if (arg == "--in") {
            a.options.drawing = value();
        } else if (arg == "--capacity") {
            const std::string n = value();
            try {
                a.options.capacity = ParseIntegerIn(n, 1, MaxReplayCapacity, "--capacity");
            } catch (const ScriptError& e) {
                throw ReplayFailure(0, e.what());
            }
        } else if (arg == "--client") {
            ParseClient(value(), a.options);
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw ReplayFailure(0, "unknown option " + std::string(arg) + "; " + kUsage);
        } else {
            plain.emplace_back(arg);
        }
    }
    if (plain.size() != 2) throw ReplayFailure(0, kUsage);
    a.script = plain[0];
    a.output = plain[1];
    return a;
}

} // namespace

int main(int argc, char** argv)
{
    IgnoreFileSizeSignal();
    try {
        const Arguments args = ParseArguments(argc, argv);
        std::ifstream script(args.script, std::ios::binary);
        if (!script) throw ReplayFailure(0, "cannot read the script " + args.script);
        ReplayDataRoot root;
        ReplaySession session(std::cout);
        session.Start(args.options);
        session.Run(script);
        session.Write(args.output);
    } catch (const ReplayFailure& e) {
        std::cout.flush();
        std::cerr << "zrcmd: " << e.Line() << ": " << e.what() << '\n';
        return 1;
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "zrcmd: 0: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

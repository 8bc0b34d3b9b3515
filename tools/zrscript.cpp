// zrscript: runs a macro script headless on a drawing and writes the resulting drawing.
//
//   zrscript SCRIPT [--in DRAWING] [--out DRAWING] [--events FILE] [--capacity N] [--stop-after N] [--list]
//
// The program starts as zrcmd starts it (one drawing window, a new drawing or --in's) and runs
// SCRIPT (its bytes, Shift-JIS) as the script window's run command does. FILE holds zrcmd lines:
// the answers (answer, box-text, box-cancel ...) are queued before the run, the input events
// (click, ctrl, rclick, pick, type, key, stop) are handed to the script's waits one at a time.
// --stop-after N asks the run to stop before statement N + 1. The transcript (zrcmd's lines and
// the script's, see tools/replay/ReplayScriptHost.h) goes to standard output; --list ends it with
// the entity list.
//
// Exit status 0 for a normal end or a stop, 2 for a compile or run error (the drawing is written
// in both cases); 1 with one line "zrscript: LINE: message" on standard error for a usage error,
// a file that cannot be read, a line of FILE that cannot be used, a question the lines did not
// answer or a drawing that cannot be written (LINE 0 outside FILE); the output drawing is then
// neither created nor changed.
#include "tools/replay/ReplayScriptHost.h"
#include "tools/replay/ReplaySession.h"
#include "tools/replay/ScriptWords.h"
#include "platform/base/FileSizeSignal.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kUsage = "usage: zrscript SCRIPT [--in DRAWING] [--out DRAWING] [--events FILE] [--capacity N] "
                               "[--stop-after N] [--list]";

struct Arguments {
    ReplayOptions options;
    std::string script, output, events;
    long long stopAfter = 100000000;
    bool list = false;
};

long long Number(const std::string& text, long long lo, long long hi, std::string_view what)
{
    try {
        return ParseIntegerIn(text, lo, hi, what);
    } catch (const ScriptError& e) {
        throw ReplayFailure(0, e.what());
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
        if (arg == "--in")
            a.options.drawing = value();
        else if (arg == "--out")
            a.output = value();
        else if (arg == "--events")
            a.events = value();
        else if (arg == "--capacity")
            a.options.capacity = Number(value(), 1, MaxReplayCapacity, "--capacity");
        else if (arg == "--stop-after")
            a.stopAfter = Number(value(), 0, 1000000000000LL, "--stop-after");
        else if (arg == "--list")
            a.list = true;
        else if (arg.size() > 1 && arg[0] == '-')
            throw ReplayFailure(0, "unknown option " + std::string(arg) + "; " + kUsage);
        else
            plain.emplace_back(arg);
    }
    if (plain.size() != 1) throw ReplayFailure(0, kUsage);
    a.script = plain[0];
    return a;
}

std::string ReadWhole(const std::string& path, const char* what)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ReplayFailure(0, std::string("cannot read the ") + what + " " + path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw ReplayFailure(0, std::string("cannot read the ") + what + " " + path);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    IgnoreFileSizeSignal();
    try {
        const Arguments args = ParseArguments(argc, argv);
        const std::string script = ReadWhole(args.script, "script");
        const std::string events = args.events.empty() ? std::string() : ReadWhole(args.events, "events file");
        ReplayDataRoot root;
        ReplaySession session(std::cout);
        session.Start(args.options);
        ReplayScriptHost host(session);
        host.stopAfter = args.stopAfter;
        std::size_t from = 0;
        for (int number = 1; from < events.size(); ++number) {
            std::size_t end = events.find('\n', from);
            if (end == std::string::npos) end = events.size();
            std::string_view line = std::string_view(events).substr(from, end - from);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            host.AddLine(number, line);
            from = end + 1;
        }
        const bool ok = host.Run(script);
        if (args.list) {
            WriteEntityList(session.Out(), session.Window());
            session.Out().Flush();
        }
        if (!args.output.empty()) session.Write(args.output);
        std::cout.flush();
        return ok ? 0 : 2;
    } catch (const ReplayFailure& e) {
        std::cout.flush();
        std::cerr << "zrscript: " << e.Line() << ": " << e.what() << '\n';
        return 1;
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "zrscript: 0: " << e.what() << '\n';
        return 1;
    }
}

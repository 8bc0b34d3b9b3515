// zrdg: a test tool for drawing files.
//   zrdg dump FILE      loads FILE (*.DG4, or *.DG1 converted while loading) into a fresh drawing
//                       as the program's reader does and prints it as one JSON object
//   zrdg copy IN OUT    loads IN and saves it as *.DG4 under OUT
//   zrdg symbol-dump FILE
//                       reads FILE as a symbol file (*.ZRS, V1 or V2) and prints it as one
//                       JSON object
//   zrdg frame-dump FILE
//                       reads FILE as a title-frame file (*.WK4 or the older layout) through the
//                       program's one reader and prints what it holds as one JSON object
//   zrdg preview FILE [--size WxH] [--all-pages] [--no-grid] [--image PATH]
//                       the open dialog's preview of a drawing, symbol or DXF file (ZrdgPreview.cpp)
// The drawing's capacity follows the file: every element and text it holds, up to the largest
// capacity the program can be set to.
// Exit status 0 on success; 1 with a one-line message on stderr when a file is refused, holds more
// than that capacity (nothing is dumped or written) or cannot be written; 2 for a wrong command
// line. Warnings of a file that loads damaged go to stderr as well; standard output carries
// nothing but the JSON.
#include "core/Settings.h"
#include "model/DrawingFile.h"
#include "model/DrawingFileDump.h"
#include "model/DrawingModel.h"
#include "model/TitleFrameDump.h"
#include "model/TitleFrameFile.h"
#include "platform/base/UserServices.h"
#include "view/SymbolFile.h"
#include "view/SymbolFileDump.h"
#include "platform/base/FileSizeSignal.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Catches the messages that the reader and writer show, answering every question with its
// default, so that they can be printed as single lines.
class MessageCollector final : public SilentServices {
public:
    std::vector<std::string> messages;

    MsgResult MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& caption) override
    {
        std::string line = text;
        for (char& c : line)
            if (c == '\n' || c == '\r') c = ' ';
        messages.push_back(line);
        return SilentServices::MessageBox(text, buttons, icon, caption);
    }
};

// The element capacity of a drawing window: the default setting at least, the setting's largest
// value at most.
constexpr std::int64_t kDefaultElementLimit = 32000;
constexpr std::int64_t kLargestElementLimit = 100000000;

// The capacity that holds every element and text of a file, as a user would set it to open the
// file whole (the text table of N elements takes StringLimitFor(N) - 1 texts); bounded as the
// program bounds it.
std::int32_t ElementLimitFor(const DrawingFileCounts& counts)
{
    std::int64_t n = std::max(kDefaultElementLimit, counts.elements);
    n = std::max(n, (counts.texts + 2) * 10 / 3 + 1);
    n = std::min(n, kLargestElementLimit);
    while (n < kLargestElementLimit && StringLimitFor(static_cast<std::int32_t>(n)) - 1 < counts.texts) ++n;
    return static_cast<std::int32_t>(n);
}

int Usage()
{
    std::cerr << "usage: zrdg dump FILE | zrdg copy IN OUT | zrdg symbol-dump FILE | zrdg frame-dump FILE | "
                 "zrdg preview FILE [--size WxH] [--all-pages] [--no-grid] [--image PATH]\n";
    return 2;
}

int DumpSymbolFile(const char* path)
{
    const SymbolFileContents file = ReadSymbolFile(path, SymbolFormats::V1AndV2);
    if (file.status != SymbolFileStatus::Ok) {
        std::cerr << "zrdg: " << path << ": "
                  << (file.status == SymbolFileStatus::Missing ? "cannot be opened" : "not a symbol file") << '\n';
        return 1;
    }
    std::cout << DumpSymbolFileJson(file);
    std::cout.flush();
    return std::cout ? 0 : 1;
}

void PrintMessages(const MessageCollector& c, const char* prefix)
{
    for (const std::string& m : c.messages) std::cerr << "zrdg: " << prefix << m << '\n';
}

int FrameDump(const char* path)
{
    const TitleFrameContents frame = ReadTitleFrameFile(path);
    if (frame.status != TitleFrameStatus::Ok) {
        std::cerr << "zrdg: " << path << ": "
                  << (frame.status == TitleFrameStatus::Missing ? "cannot be opened" : "is no title-frame file") << '\n';
        return 1;
    }
    std::cout << DumpTitleFrameJson(frame);
    std::cout.flush();
    return std::cout ? 0 : 1;
}

} // namespace

int PreviewCommand(int argc, char** argv);

int main(int argc, char** argv)
{
    IgnoreFileSizeSignal();
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    if (command == "preview") return PreviewCommand(argc, argv);
    if (command == "symbol-dump") return argc == 3 ? DumpSymbolFile(argv[2]) : Usage();
    if (command == "frame-dump") return argc == 3 ? FrameDump(argv[2]) : Usage();
    if (!((command == "dump" && argc == 3) || (command == "copy" && argc == 4))) return Usage();

    MessageCollector collector;
    SetServices(&collector);
    const std::int32_t limit = ElementLimitFor(CountDrawingFile(argv[2]));
    DrawingModel drawing(limit, StringLimitFor(limit));
    DrawingReadResult read;
    ReadDrawing(drawing, argv[2], false, &read);
    if (!read.ok) {
        std::cerr << "zrdg: " << argv[2] << ": "
                  << (collector.messages.empty() ? std::string("cannot be read") : collector.messages.back()) << '\n';
        SetServices(nullptr);
        return 1;
    }
    PrintMessages(collector, "warning: ");
    collector.messages.clear();

    // A drawing cut at the capacity is not the file: neither its dump nor its copy is made.
    if (read.stoppedAtCapacity) {
        std::cerr << "zrdg: " << argv[2] << ": more elements than a drawing can hold (" << limit << ")\n";
        SetServices(nullptr);
        return 1;
    }

    int status = 0;
    if (command == "dump") {
        std::cout << DumpDrawingJson(drawing, read.format);
        std::cout.flush();
        if (!std::cout) status = 1;
    } else if (!WriteDrawing(drawing, argv[3])) {
        std::cerr << "zrdg: " << argv[3] << ": "
                  << (collector.messages.empty() ? std::string("cannot be written") : collector.messages.back())
                  << '\n';
        status = 1;
    }
    SetServices(nullptr);
    return status;
}

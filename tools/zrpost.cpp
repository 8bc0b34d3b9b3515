// zrpost: a test tool for post files.
//   zrpost dump FILE      loads FILE (a wire-cut post *.CUT or a milling post *.MIL, recognised by
//                         its first 16 bytes) into a fresh post as the program does and prints it
//                         as one JSON object
//   zrpost new MIL FILE   writes what the milling post editor's "保存終了" writes for a new post
//   zrpost tools FILE     loads the milling post FILE and prints the lines of its tool list
//   zrpost procs FILE     ... the lines of its process list (FILE as given is the list's caption)
// Exit status 0 on success; 1 with a one-line message on stderr (and nothing on stdout) when the
// file is refused or cannot be written; 2 for a wrong command line.
#include "milling/MillPostDump.h"
#include "milling/MillPostEditor.h"
#include "milling/MillPostFile.h"
#include "milling/ProcessTable.h"
#include "milling/ToolTable.h"
#include "platform/base/FileHead.h"
#include "platform/base/UserServices.h"
#include "wirecut/CutPostDump.h"
#include "wirecut/CutPostFile.h"
#include "platform/base/FileSizeSignal.h"

#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

int Usage()
{
    std::cerr << "usage: zrpost dump FILE | zrpost new MIL FILE | zrpost tools FILE | zrpost procs FILE\n";
    return 2;
}

int Refuse(const std::string& path, const std::string& why)
{
    std::cerr << "zrpost: " << path << ": " << why << '\n';
    return 1;
}

int Print(const std::string& text)
{
    std::cout << text;
    std::cout.flush();
    return std::cout ? 0 : 1;
}

enum class Kind { None, Cut, Mil };

// The kind of post by the file's first 16 bytes; nothing when the file cannot be read.
std::optional<Kind> KindOf(const std::string& path)
{
    const auto head = ReadFileHead(path, 16);
    if (!head) return std::nullopt;
    auto is = [&head](std::string_view magic) {
        return head->size() == magic.size() && std::memcmp(head->data(), magic.data(), magic.size()) == 0;
    };
    if (is(kCutPostMagic)) return Kind::Cut;
    if (is(kMillPostMagic)) return Kind::Mil;
    return Kind::None;
}

const char* MillRefusal(MillPostLoad result)
{
    switch (result) {
    case MillPostLoad::Loaded: return nullptr;
    case MillPostLoad::CannotOpen: return "cannot be opened";
    case MillPostLoad::TooShort: return "shorter than a milling post (111288 bytes)";
    case MillPostLoad::WrongMagic: break;
    }
    return "not a milling post";
}

int DumpCut(const std::string& path)
{
    auto post = std::make_unique<CutPostRecord>();
    switch (ReadCutPostFile(path, *post, true)) {
    case CutPostLoad::Loaded: break;
    case CutPostLoad::CannotOpen: return Refuse(path, "cannot be opened");
    case CutPostLoad::TooShort: return Refuse(path, "shorter than a wire-cut post (25132 bytes)");
    case CutPostLoad::WrongMagic: return Refuse(path, "not a wire-cut post");
    }
    NormaliseLoadedCutPost(*post);
    return Print(DumpCutPostJson(*post));
}

// Loads the milling post at path into post; a message on stderr when it is refused.
bool LoadMill(const std::string& path, MillPostRecord& post)
{
    if (const char* why = MillRefusal(ReadMillPostFile(path, post))) {
        Refuse(path, why);
        return false;
    }
    NormaliseLoadedMillPost(post);
    return true;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    return text;
}

// Catches the messages the editor shows, answering every question with its default.
class MessageCollector final : public SilentServices {
public:
    std::vector<std::string> messages;

    MsgResult MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& caption) override
    {
        messages.push_back(text);
        return SilentServices::MessageBox(text, buttons, icon, caption);
    }
};

int NewMill(const std::string& path)
{
    auto post = std::make_unique<MillPostRecord>();
    MessageCollector collector;
    SetServices(&collector);
    MillPostEditor editor(*post);
    editor.NewMillPost(path);
    editor.SaveEndBtnClick();
    SetServices(nullptr);
    if (!collector.messages.empty()) return Refuse(path, collector.messages.front());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    IgnoreFileSizeSignal();
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "new" && args[1] == "MIL") return NewMill(args[2]);
    if (args.size() != 2 || (args[0] != "dump" && args[0] != "tools" && args[0] != "procs")) return Usage();
    const std::string& command = args[0];
    const std::string& path = args[1];
    const std::optional<Kind> kind = KindOf(path);
    if (!kind) return Refuse(path, "cannot be opened");
    if (*kind == Kind::None) return Refuse(path, "not a post file (its first 16 bytes are no known magic)");
    if (*kind == Kind::Cut) {
        if (command != "dump") return Refuse(path, "not a milling post");
        return DumpCut(path);
    }
    auto post = std::make_unique<MillPostRecord>();
    if (!LoadMill(path, *post)) return 1;
    if (command == "tools") return Print(Joined(MillToolListLines(path, *post)));
    if (command == "procs") return Print(Joined(MillProcessListLines(path, *post)));
    return Print(DumpMillPostJson(*post));
}

// zrpost: a test tool for post files.
//   zrpost dump FILE    loads FILE (a wire-cut post *.CUT, recognised by its first 16 bytes) into a
//                       fresh post as the post editor does and prints it as one JSON object
// Exit status 0 on success; 1 with a one-line message on stderr (and nothing on stdout) when the
// file is refused; 2 for a wrong command line.
#include "wirecut/CutPostDump.h"
#include "wirecut/CutPostFile.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3 || std::string(argv[1]) != "dump") {
        std::cerr << "usage: zrpost dump FILE\n";
        return 2;
    }
    const std::string path = argv[2];
    CutPostRecord post;
    const char* refusal = nullptr;
    switch (ReadCutPostFile(path, post, true)) {
    case CutPostLoad::Loaded:
        break;
    case CutPostLoad::CannotOpen:
        refusal = "cannot be opened";
        break;
    case CutPostLoad::TooShort:
        refusal = "shorter than a wire-cut post (25132 bytes)";
        break;
    case CutPostLoad::WrongMagic:
        refusal = "not a post file (its first 16 bytes are no known magic)";
        break;
    }
    if (refusal) {
        std::cerr << "zrpost: " << path << ": " << refusal << '\n';
        return 1;
    }
    NormaliseLoadedCutPost(post);
    std::cout << DumpCutPostJson(post);
    std::cout.flush();
    return std::cout ? 0 : 1;
}

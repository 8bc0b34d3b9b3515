#pragma once
// Free Pascal (Debian fp-compiler and fp-units-rtl) as the script engine's peer: compiles a program
// in Delphi mode with range and overflow checks and SysUtils, as the engine runs scripts, runs it
// and gives what it printed.
#include "tests/support/ToolRun.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct FreePascalRun {
    bool compiled = false;
    int status = -1;    // the program's exit status
    std::string output; // its lines joined by '|'
    std::vector<std::string> lines;
    std::string log;    // the compiler's messages
};

class FreePascal {
public:
    FreePascal()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zrfpcXXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) work_ = pattern;
    }
    ~FreePascal()
    {
        std::error_code ignored;
        if (!work_.empty()) std::filesystem::remove_all(work_, ignored);
    }
    FreePascal(const FreePascal&) = delete;
    FreePascal& operator=(const FreePascal&) = delete;

    static bool Installed()
    {
        int status = -1;
        CaptureCommand("command -v fpc >/dev/null", &status);
        return status == 0;
    }

    // text follows the mode switches and `uses SysUtils;`.
    FreePascalRun Run(const std::string& text) const
    {
        FreePascalRun r;
        if (work_.empty()) return r;
        std::ofstream(work_ / "program.pas", std::ios::binary) << "{$mode delphi}{$R+}{$Q+}\nuses SysUtils;\n" << text;
        int status = -1;
        r.log = CaptureCommand("cd " + ShellQuote(work_.string()) + " && fpc -v0 program.pas 2>&1", &status);
        r.compiled = status == 0;
        if (!r.compiled) return r;
        std::string printed = CaptureCommand(ShellQuote((work_ / "program").string()), &r.status);
        std::string line;
        for (char c : printed) {
            if (c == '\n') {
                r.lines.push_back(line);
                line.clear();
            } else if (c != '\r') {
                line += c;
            }
        }
        if (!line.empty()) r.lines.push_back(line);
        for (std::size_t k = 0; k < r.lines.size(); ++k) r.output += (k ? "|" : "") + r.lines[k];
        return r;
    }

private:
    std::filesystem::path work_;
};

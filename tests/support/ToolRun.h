#pragma once
// Runs a test tool as a user would, through the shell, and captures its exit status, standard
// output and standard error.
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

struct ToolResult {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ShellQuote(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The standard output of the command; status receives its exit status (-1 when it did not exit).
inline std::string CaptureCommand(const std::string& command, int* status)
{
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return text;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, n);
    int raw = pclose(pipe);
    if (status != nullptr)
        *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return text;
}

// Runs the tool with the arguments (and the file as standard input when given).
inline ToolResult RunTool(const std::string& tool, const std::vector<std::string>& args, const std::string& input = "")
{
    std::string command = ShellQuote(tool);
    for (const std::string& a : args)
        command += " " + ShellQuote(a);
    if (!input.empty())
        command += " <" + ShellQuote(input);
    ToolResult r;
    r.out = CaptureCommand(command + " 2>/dev/null", &r.status);
    r.err = CaptureCommand(command + " 2>&1 >/dev/null", nullptr);
    return r;
}

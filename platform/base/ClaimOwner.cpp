#include "platform/base/ClaimOwner.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The whole of a small system file (at most 4 KiB): empty when it cannot be read.
std::string SystemFileText(const char* path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text(4096, '\0');
    std::size_t size = 0;
    while (size < text.size()) {
        const ssize_t got = ::read(fd, text.data() + size, text.size() - size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        size += static_cast<std::size_t>(got);
    }
    ::close(fd);
    text.resize(size);
    return text;
}

std::string FirstLine(std::string text)
{
    const std::size_t end = text.find('\n');
    if (end != std::string::npos) text.resize(end);
    return text;
}

// The start of a process in the system's count (the 22nd field of its stat file); 0 when no such
// process runs here.
unsigned long long ProcessStart(long process)
{
    const std::string text = SystemFileText(("/proc/" + std::to_string(process) + "/stat").c_str());
    const std::size_t name = text.rfind(')'); // the command's name may hold spaces and brackets
    if (name == std::string::npos) return 0;
    std::size_t at = name + 1;
    for (int field = 3; field <= 22; ++field) {
        at = text.find_first_not_of(' ', at);
        if (at == std::string::npos) return 0;
        const std::size_t end = text.find(' ', at);
        if (field == 22) {
            unsigned long long start = 0;
            std::from_chars(text.data() + at, text.data() + (end == std::string::npos ? text.size() : end), start);
            return start;
        }
        at = end;
    }
    return 0;
}

unsigned long long ProcessSpace()
{
    struct stat st {};
    return ::stat("/proc/self/ns/pid", &st) == 0 ? static_cast<unsigned long long>(st.st_ino) : 0;
}

ClaimOwner Read()
{
    ClaimOwner self;
    char host[HOST_NAME_MAX + 1] = {};
    if (::gethostname(host, sizeof host - 1) == 0) self.host = host;
    self.boot = FirstLine(SystemFileText("/proc/sys/kernel/random/boot_id"));
    self.process = static_cast<long>(::getpid());
    self.started = ProcessStart(self.process);
    self.processSpace = ProcessSpace();
    return self;
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

const ClaimOwner& ThisProgram()
{
    static ClaimOwner self;
    static pid_t readFor = 0;
    if (readFor != ::getpid()) { // a forked child is a process of its own
        self = Read();
        readFor = ::getpid();
    }
    return self;
}

std::string ClaimText(const ClaimOwner& owner)
{
    return "host=" + owner.host + "\nboot=" + owner.boot + "\nprocess=" + std::to_string(owner.process) +
           "\nstarted=" + std::to_string(owner.started) + "\nspace=" + std::to_string(owner.processSpace) + "\n";
}

std::optional<ClaimOwner> ParseClaimText(std::string_view text)
{
    ClaimOwner owner;
    int fields = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt; // cut short: names nobody
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        const std::string_view key = line.substr(0, equals), value = line.substr(equals + 1);
        bool read = true;
        if (key == "host") owner.host = value;
        else if (key == "boot") owner.boot = value;
        else if (key == "process") read = ParseNumber(value, owner.process);
        else if (key == "started") read = ParseNumber(value, owner.started);
        else if (key == "space") read = ParseNumber(value, owner.processSpace);
        else continue;
        if (!read) return std::nullopt;
        ++fields;
    }
    if (fields != 5 || owner.host.empty() || owner.boot.empty()) return std::nullopt;
    return owner;
}

bool ProcessRuns(long process, unsigned long long started)
{
    return process > 0 && started != 0 && ProcessStart(process) == started;
}

bool ClaimOfEndedProgram(std::string_view text, ClaimLockState lock, const ClaimOwner& self)
{
    const std::optional<ClaimOwner> owner = ParseClaimText(text);
    if (!owner) return lock == ClaimLockState::Free;
    if (owner->host != self.host) return false; // another machine's: it may still run
    if (owner->boot != self.boot) return !self.boot.empty(); // made before this machine started
    if (lock != ClaimLockState::Free) return false;
    // Its lock is free here; a program of this machine that reaches the root by another mount
    // holds it where this program does not see it: its process still running says so.
    return owner->processSpace != self.processSpace || !ProcessRuns(owner->process, owner->started);
}

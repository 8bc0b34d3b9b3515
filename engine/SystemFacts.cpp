/*
 * Turns the texts of an os-release file, a kernel release and /proc/meminfo into SystemFacts, then
 * formats them for the information box. ReadSystemFacts reads those files and uname, passes the
 * texts to ParseSystemFacts, whose helpers each scan one text, and adds the host name. Parsing
 * works on plain strings, so an unreadable file only leaves its facts 0 or empty.
 */
#include "engine/SystemFacts.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The lines of a text, without their line ends.
template <typename F>
void ForEachLine(std::string_view text, F f)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A CRLF line loses its carriage return as well, so no value ends in '\r'.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        f(line);
        // The last line needs no '\n': substr with npos has passed the rest, and the loop ends.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

// The value of PRETTY_NAME, its quotes removed.
std::string PrettyName(std::string_view osRelease)
{
    std::string name;
    ForEachLine(osRelease, [&](std::string_view line) {
        // Once a nonempty name is found, later PRETTY_NAME lines are ignored.
        if (!name.empty() || !line.starts_with("PRETTY_NAME=")) return;
        std::string_view value = line.substr(12);
        // Matching quotes of either kind are stripped: PRETTY_NAME="My OS 1" gives My OS 1, while
        // a lone or mismatched quote stays in the value.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        name = value;
    });
    return name;
}

// Up to three leading numbers of a release text.
void ReleaseNumbers(std::string_view release, SystemFacts& f)
{
    int* parts[3] = {&f.major, &f.minor, &f.build};
    std::size_t i = 0;
    for (int* part : parts) {
        // A part that does not start with a digit ends the scan and leaves it and the later parts
        // 0: "6.1.0-18" gives 6, 1, 0 (stopping at '-'), and "6.1" gives 6, 1, 0.
        if (i >= release.size() || !IsDigit(release[i])) return;
        long long v = 0;
        for (; i < release.size() && IsDigit(release[i]); ++i)
            if (v < 100000000) v = v * 10 + (release[i] - '0');
        *part = static_cast<int>(v);
        if (i >= release.size() || release[i] != '.') return;
        ++i;
    }
}

// A "Key:   N kB" line's number in bytes; nothing for another key.
bool MemoryLine(std::string_view line, std::string_view key, std::uint64_t& bytes)
{
    if (!line.starts_with(key)) return false;
    std::size_t i = key.size();
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::uint64_t kib = 0;
    bool any = false;
    for (; i < line.size() && IsDigit(line[i]); ++i, any = true)
        if (kib < (1ULL << 50)) kib = kib * 10 + static_cast<std::uint64_t>(line[i] - '0');
    // A key with no number leaves bytes unchanged and reports false.
    if (any) bytes = kib * 1024;
    return any;
}

std::string ReadText(const char* path)
{
    // A file that cannot be opened gives an empty text.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

SystemFacts ParseSystemFacts(std::string_view osRelease, std::string_view release, std::string_view meminfo)
{
    SystemFacts f;
    f.osName = PrettyName(osRelease);
    ReleaseNumbers(release, f);
    ForEachLine(meminfo, [&](std::string_view line) {
        // Each line is tried as MemTotal first, then as MemAvailable; a later duplicate line
        // overwrites the earlier value.
        if (!MemoryLine(line, "MemTotal:", f.totalMemory)) MemoryLine(line, "MemAvailable:", f.availableMemory);
    });
    return f;
}

SystemFacts ReadSystemFacts()
{
    std::string osRelease = ReadText("/etc/os-release");
    // The second location is read only when the first gives nothing.
    if (osRelease.empty()) osRelease = ReadText("/usr/lib/os-release");
    struct utsname u {};
    // When uname fails, the release is empty and the version numbers stay 0.
    const std::string release = ::uname(&u) == 0 ? u.release : "";
    SystemFacts f = ParseSystemFacts(osRelease, release, ReadText("/proc/meminfo"));
    char host[256] = {};
    // One byte is held back in a zeroed buffer, so a truncated name still ends in a terminator.
    if (::gethostname(host, sizeof host - 1) == 0) f.computerName = host;
    return f;
}

std::string SystemInformationText(const SystemFacts& f)
{
    std::uint64_t load = 0;
    // Load stays 0 when the total is unknown or the available figure exceeds it, which would
    // underflow the unsigned subtraction; 8000 MB total with 2000 MB available gives 75.
    if (f.totalMemory > 0 && f.availableMemory <= f.totalMemory)
        load = (f.totalMemory - f.availableMemory) * 100 / f.totalMemory;
    std::string text = "システム情報\n\n";
    text += "コンピューター名 : " + f.computerName.substr(0, 255) + "\n";
    text += "OS : " + (f.osName.empty() ? std::string("不明") : f.osName) + "\n";
    text += "メジャーバージョン : " + std::to_string(f.major) + "\n";
    text += "マイナーバージョン : " + std::to_string(f.minor) + "\n";
    text += "ビルド : " + std::to_string(f.build) + "\n";
    // Megabytes here are 10^6 bytes, while the kB of meminfo were taken as 1024 bytes.
    text += "物理メモリ(総) : " + std::to_string(f.totalMemory / 1000000) + "MByte\n";
    text += "物理メモリ(残) : " + std::to_string(f.availableMemory / 1000000) + "MByte\n";
    text += "メモリ使用度 : " + std::to_string(load) + " %";
    return text;
}

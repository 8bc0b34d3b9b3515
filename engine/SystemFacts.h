#pragma once
// What the system information box reports of the computer, read from the system's own files:
// the host name, the operating system's PRETTY_NAME (/etc/os-release), the kernel release's
// numbers (uname) and the memory figures (/proc/meminfo).
#include <cstdint>
#include <string>
#include <string_view>

struct SystemFacts {
    std::string computerName;
    std::string osName;                  // PRETTY_NAME of the operating system; empty when unknown
    int major = 0, minor = 0, build = 0; // the first three numbers of the kernel release
    std::uint64_t totalMemory = 0;       // bytes
    std::uint64_t availableMemory = 0;   // bytes
};

// The facts of the texts of an os-release file, a kernel release ("6.1.0-18-amd64" gives 6, 1,
// 0) and a meminfo file (MemTotal and MemAvailable, in kB); what a text does not hold stays 0
// or empty. The computer name is not set.
SystemFacts ParseSystemFacts(std::string_view osRelease, std::string_view release, std::string_view meminfo);
// Reads the facts of this computer.
SystemFacts ReadSystemFacts();
// The system information text (UTF-8, lines ending "\n").
std::string SystemInformationText(const SystemFacts& facts);

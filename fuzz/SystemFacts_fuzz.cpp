// Fuzz target of the system facts reader: an os-release text, a kernel release and a meminfo
// text (the input's three parts, separated by NUL bytes) give facts and an information text
// without a crash or a sanitizer report.
#include "engine/SystemFacts.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view parts[3];
    for (std::string_view& part : parts) {
        const std::size_t end = input.find('\0');
        part = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    }
    const SystemFacts facts = ParseSystemFacts(parts[0], parts[1], parts[2]);
    (void)SystemInformationText(facts);
    return 0;
}

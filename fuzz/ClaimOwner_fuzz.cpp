// Fuzz target of the reader of a claim file's text (the program a work-number claim names): any
// bytes read without a crash or a sanitizer report; what is read writes and reads back the same,
// and the judgement of any text never takes a claim of another host for ended.
#include "platform/base/ClaimOwner.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ClaimOwner self;
    self.host = "this-host";
    self.boot = "this-boot";
    const bool ended = ClaimOfEndedProgram(text, ClaimLockState::Free, self);
    const auto owner = ParseClaimText(text);
    if (!owner) return 0;
    if (ended && owner->host != self.host) std::abort();
    const auto again = ParseClaimText(ClaimText(*owner));
    if (!again || again->host != owner->host || again->boot != owner->boot || again->process != owner->process ||
        again->started != owner->started || again->processSpace != owner->processSpace)
        std::abort();
    return 0;
}

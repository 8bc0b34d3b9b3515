// Fuzz target of the reader of a commit's journal (the files saved together): any bytes read
// without a crash or a sanitizer report; what is read leads only beside its targets, and writes
// and reads back as the same entries.
#include "platform/base/CommitJournal.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto entries = DecodeCommitJournal(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!entries) return 0;
    for (const CommitEntry& e : *entries) {
        if (!e.target.is_absolute() || e.temp.parent_path() != e.target.parent_path()) std::abort();
        if (!e.kept.empty() && e.kept.parent_path() != e.target.parent_path()) std::abort();
    }
    const auto again = DecodeCommitJournal(EncodeCommitJournal(*entries));
    if (!again || again->size() != entries->size()) std::abort();
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const CommitEntry &a = (*entries)[i], &b = (*again)[i];
        if (a.target != b.target || a.temp != b.temp || a.kept != b.kept || a.device != b.device || a.inode != b.inode)
            std::abort();
    }
    return 0;
}

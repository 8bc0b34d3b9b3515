// The symbol file cache: a file is read once while it stays as it was, again once it changes, and
// a file that is not there is looked for every time.
#include "tests/support/SymbolBytes.h"
#include "tests/support/TestHome.h"

#include "view/SymbolFileCache.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(SymbolFileCache, ReadsAFileOnceUntilItChanges)
{
    TestHome home;
    const fs::path path = home.Root() / "A.ZRS";
    Bytes one = V1Header();
    one << Record(0x01, 0, {0, 0, 10, 0, 0});
    StoreBytes(path, one);

    const auto first = CachedSymbolFile(path);
    ASSERT_EQ(first->records.size(), 1u);
    EXPECT_EQ(CachedSymbolFile(path), first) << "kept while the file stays as it was";

    // Rewritten with a second record (another size and time): read again.
    Bytes two = one;
    two << Record(0x02, 0, {5, 5, 2, 0, 6.283185307179586});
    StoreBytes(path, two);
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(1));
    const auto second = CachedSymbolFile(path);
    EXPECT_EQ(second->records.size(), 2u);

    // The same size, only the time changed: read again too.
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(1));
    EXPECT_NE(CachedSymbolFile(path), second);

    const fs::path missing = home.Root() / "NONE.ZRS";
    EXPECT_EQ(CachedSymbolFile(missing)->status, SymbolFileStatus::Missing);
    StoreBytes(missing, one);
    EXPECT_EQ(CachedSymbolFile(missing)->status, SymbolFileStatus::Ok) << "a file that appears is read";
}

} // namespace

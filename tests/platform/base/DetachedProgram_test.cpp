// A sibling program started detached, named and given its arguments as the file system's bytes.
#include "platform/base/DetachedProgram.h"

#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

TEST(DetachedProgram, GetsItsPathAndArgumentsAsTheirBytesAndRunsOnItsOwn)
{
    TestHome home;
    // The program and its file in a folder whose name is not UTF-8 (Shift-JIS "図面").
    const fs::path folder = home.Root() / "\x90\x7d\x96\xca";
    fs::create_directories(folder);
    const fs::path program = folder / "print", out = home.Root() / "args";
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                           << out.string() << ".part' && mv '" << out.string() << ".part' '" << out.string() << "'\n";
    fs::permissions(program, fs::perms::owner_all);
    const std::string file = (folder / "DEDIZAZ.GL").string();
    ASSERT_TRUE(StartDetachedProgram(program.string(), {file, "/A3R", "a b; c"}));
    for (int i = 0; i < 200 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(out, std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), program.string() + "\n" + file + "\n/A3R\na b; c\n");
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "the program is no child of this process";

    // What cannot run is told.
    std::ofstream(folder / "plain") << "#!/bin/sh\n";
    for (const fs::path& p : {fs::path(), folder / "missing", folder / "plain", folder})
        EXPECT_FALSE(StartDetachedProgram(p.string(), {"x"})) << p;
}

} // namespace

// Entry of every test program: gives the process its own data root and settings file (unless the
// caller set them), puts Qt on its offscreen platform, and runs GoogleTest.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
std::filesystem::path g_home;

void RemoveHome()
{
    std::error_code ec;
    if (!g_home.empty()) std::filesystem::remove_all(g_home, ec);
}
} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!std::getenv("ZRCAD_HOME")) {
        std::string templ = (std::filesystem::temp_directory_path() / "zrcad-tests-XXXXXX").string();
        if (mkdtemp(templ.data())) {
            g_home = templ;
            setenv("ZRCAD_HOME", templ.c_str(), 1);
            setenv("ZRCAD_CONFIG", (g_home / "zrcad.ini").c_str(), 1);
            std::atexit(RemoveHome);
        }
    }
    testing::InitGoogleTest(&argc, argv);
    int result = RUN_ALL_TESTS();
#ifdef ZR_WINDOW_TESTS
    // Window tests leave Qt's application object alive to the end; Qt's own globals then tear
    // down in an order that can crash after every test has passed. Leave without running them.
    RemoveHome();
    std::fflush(nullptr);
    std::_Exit(result);
#endif
    return result;
}

#pragma once
// Gives each test its own data root and settings file: ZRCAD_HOME and ZRCAD_CONFIG point into a
// fresh temporary folder for the lifetime of the object, and the folder is removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class TestHome {
public:
    TestHome()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "zrcad-test-XXXXXX").string();
        if (!mkdtemp(templ.data())) std::abort();
        root_ = templ;
        setenv("ZRCAD_HOME", root_.c_str(), 1);
        setenv("ZRCAD_CONFIG", (root_ / "zrcad.ini").c_str(), 1);
    }
    ~TestHome()
    {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;
    const std::filesystem::path& Root() const { return root_; }

private:
    std::filesystem::path root_;
};

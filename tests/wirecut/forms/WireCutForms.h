#pragma once
// The fixture of the wire-cut form tests: the application object (App()), a data root of their
// own with an empty POST folder, scripted user services, the program's post and job state reset.
#include "engine/NeighbourServices.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/ScriptedServices.h"
#include "tests/support/TestHome.h"
#include "wirecut/CutPostRecord.h"

#include <gtest/gtest.h>

#include <filesystem>

class WireCutFormTest : public ::testing::Test {
protected:
    TestHome home;
    ScopedServices scoped;
    std::filesystem::path folder = home.Root() / "POST";

    WireCutFormTest()
    {
        App();
        TheCutPost() = CutPostRecord{};
        CamState() = CamJobState{};
        std::filesystem::create_directories(folder);
    }
};

#pragma once
// The application object and the fixture of the wire-cut form tests: a data root of their own
// with an empty POST folder, scripted user services, the program's post and job state reset.
#include "engine/NeighbourServices.h"
#include "tests/support/ScriptedServices.h"
#include "tests/support/TestHome.h"
#include "wirecut/CutPostRecord.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <filesystem>

QApplication& App();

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

#pragma once
// One run of the workstation for window tests, started as app/main.cpp starts it: the program's
// own start (InitialiseProgram) with the test's settings file (ZRCAD_CONFIG), then the main window
// (without the splash picture and the desktop association), made the engine's screen. End closes
// the window without questions, destroys it (it writes its history and tool-bar places) and puts
// the program back (ResetProgramState).
#include "app/ChildForm.h"
#include "app/ZrCadForm.h"
#include "engine/EngineScreen.h"
#include "engine/NeighbourServices.h"
#include "app/program/ProgramStart.h"
#include "platform/IniSettingsStore.h"
#include "tests/support/ScriptedServices.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TestHome.h"

#include <QCoreApplication>
#include <QEvent>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <set>

inline std::unique_ptr<TZrCadForm> StartWorkstation(TZrCadForm::Options options = {})
{
    {
        IniSettingsStore store;
        InitialiseProgram(store);
    }
    auto form = std::make_unique<TZrCadForm>(std::move(options));
    SetEngineScreen(&form->EngineView());
    return form;
}

inline void EndWorkstation(std::unique_ptr<TZrCadForm>& form)
{
    if (form) {
        for (TChildForm* f : form->DrawingWindows()) f->SetModified(false);
        PlotState().store(0);
        CamState().CamMode = 0;
        form->close();
        form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ResetProgramState();
}

// What a window test of the whole workstation holds: the Qt application, a data root of its own
// (the desktop's data folder inside it), scripted user services, and one run of the program with
// its main window shown (its dialogs are not made), ended with the test.
struct WorkstationWindow {
    QApplication& app = App();
    TestHome home;
    ScopedServices user;
    std::unique_ptr<TZrCadForm> form;

    // parts: the builders of the main window's panels the test needs (each registered once in the
    // test program, before its first main window).
    explicit WorkstationWindow(std::initializer_list<void (*)(TZrCadForm&)> parts = {})
    {
        static std::set<void (*)(TZrCadForm&)> registered;
        for (auto part : parts)
            if (registered.insert(part).second) RegisterMainWindowPart(part);
        setenv("XDG_DATA_HOME", (home.Root() / "xdg").c_str(), 1);
        form = StartWorkstation();
        form->show();
        QCoreApplication::processEvents();
    }
    ~WorkstationWindow()
    {
        EndWorkstation(form);
        unsetenv("XDG_DATA_HOME");
    }
    WorkstationWindow(const WorkstationWindow&) = delete;
    WorkstationWindow& operator=(const WorkstationWindow&) = delete;
};

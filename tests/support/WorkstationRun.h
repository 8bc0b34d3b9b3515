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

#include <QCoreApplication>
#include <QEvent>

#include <memory>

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

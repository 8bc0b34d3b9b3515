#pragma once
// The program as a test starts it: a data root and settings file of the test's own, the program's
// own start (InitialiseProgram with the default settings, as on a first run), a guard for the
// commands, interrupting functions and neighbour services the test enters, and every program-wide
// state put back (ResetProgramState) at the end, whatever the test's assertions did.
#include "engine/CommandEngine.h"
#include "app/program/ProgramStart.h"
#include "platform/base/SettingsStore.h"
#include "tests/support/TestHome.h"
#include "tests/support/RegistrationGuard.h"

struct ProgramFixture {
    TestHome home;
    RegistrationGuard registrations;

    ProgramFixture()
    {
        MemorySettingsStore store;
        InitialiseProgram(store);
    }
    ~ProgramFixture() { ResetProgramState(); }
    ProgramFixture(const ProgramFixture&) = delete;
    ProgramFixture& operator=(const ProgramFixture&) = delete;
};

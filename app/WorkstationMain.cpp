#include "app/WorkstationMain.h"

#include "app/CutPanel.h"
#include "app/DialogRegistry.h"
#include "app/MillPanel.h"
#include "app/ProgramMillDialogs.h"
#include "app/ProgramPrinting.h"
#include "app/ScriptCommands.h"
#include "app/ToolPanelAttach.h"
#include "app/ZrCadForm.h"
#include "engine/EngineScreen.h"
#include "app/program/ProgramStart.h"
#include "platform/FileNames.h"
#include "platform/HandOverQueue.h"
#include "platform/IniSettingsStore.h"
#include "platform/QtClipboard.h"
#include "platform/QtDwgLoader.h"
#include "platform/QtEventPump.h"
#include "platform/QtTranslations.h"
#include "platform/ScreenFit.h"
#include "platform/QtUserServices.h"
#include "platform/SingleInstance.h"
#include "platform/base/ProgramFolders.h"
#include "platform/TerminationSignals.h"
#include "platform/base/EventPump.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QThread>

#include <exception>
#include <filesystem>
#include <functional>
#include <cstdio>
#include <optional>

namespace {

// How often a later start asks again a running instance that is ending, how long it asks one
// that closes without an answer, and how long it waits for the answer of one that never answers
// (stopped, or too busy to read): after that it runs the workstation with its drawing itself.
constexpr unsigned long kEndingInstancePollMs = 200;
constexpr int kGoneInstanceWaitMs = 10000;
constexpr int kAnswerWaitMs = 10000;

int RunMainWindow(QApplication& app, HandOverQueue& handOvers, const QString& file,
                  const std::function<void(TZrCadForm&)>& onMainWindow)
{
    QtUserServices services;
    SetServices(&services);
    QtClipboard clipboard;
    SetClipboard(&clipboard);
    SetEventPump(&QtPumpEvents);
    QtDwgLoader dwgLoader;
    SetDwgLoader(&dwgLoader);
    {
        IniSettingsStore store;
        InitialiseProgram(store);
    }
    // The units that fill the main window's tool panel, palette and key actions, then the CUT and MILL tabs.
    RegisterMainWindowPart(AttachToMainWindow);
    RegisterMainWindowPart(AttachCutPanel);
    RegisterMainWindowPart(AttachMillPanel);
    RegisterMainWindowPart(AttachScriptCommands);
    int result = 0;
    {
        TZrCadForm::Options options;
        options.splash = true;
        options.registerAssociation = true;
        TZrCadForm form(options);
        SetEngineScreen(&form.EngineView());
        services.SetParent(&form);
        CreateDialogs(&form);
        InstallProgramMillDialogs(&form);
        InstallProgramPrinting(&form);
        form.SetCommandLineFile(file);
        // A kill, a shutdown or the end of the session ends the program in order, the changed
        // drawings kept for the next start.
        OnTerminationSignal(&form, [&form](int signal) { form.EndWithoutQuestions(128 + signal); });
        if (onMainWindow) onMainWindow(form);
        form.show();
        form.OpenHandOvers(handOvers);
        result = app.exec();
        services.SetParent(nullptr);
    }
    FinishProgram();
    SetDwgLoader(nullptr);
    SetEventPump(nullptr);
    SetClipboard(nullptr);
    SetServices(nullptr);
    return result;
}

void ShowException(const QString& text)
{
    QMessageBox::critical(nullptr, QString::fromUtf8(kApplicationTitle), text);
}

} // namespace

QString CommandLineFile(int argc, char* argv[])
{
    if (argc < 2 || !argv[1] || !*argv[1]) return {};
    // A full path: the running instance that may receive it works in another folder.
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(argv[1]), ec);
    return PathToQString(ec ? std::string(argv[1]) : full.native());
}

int WorkstationMain(int argc, char* argv[], const std::function<void(TZrCadForm&)>& onMainWindow)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zrcad"));
    // Qt's own dialogs (file chooser, print dialog, standard buttons) speak Japanese as ours do.
    InstallJapaneseTranslations(app);
    KeepWindowsOnScreen(app);
    const QString file = CommandLineFile(argc, argv);
    // Without a home the data root and the settings have no place of this user's alone.
    if (const std::string noHome = NoHomeMessage(); !noHome.empty()) {
        std::fprintf(stderr, "zrcad: %s\n", noHome.c_str());
        ShowException(QString::fromStdString(noHome));
        return 1;
    }

    SingleInstance instance;
    // A path the running instance would refuse is not sent; it is only brought to the front.
    const QString handed = PathFromQString(file).size() <= HandOverMaxPathBytes ? file : QString();
    std::optional<QDeadlineTimer> goneSince;
    while (instance.Start() == SingleInstance::Role::Secondary) {
        // A running instance that is ending takes nothing: this start waits, and runs the
        // workstation with its drawing itself once that one has ended (or hands it over after all
        // when the ending was called off). One that closes without an answer is asked again for
        // as long as a start waits for an instance. This start ends only when its drawing was
        // taken; where it was not (no answer in time, a refusal, an instance that keeps closing
        // without one), it runs the workstation with its drawing itself.
        const SingleInstance::Answer answer = SingleInstance::HandOver(instance.Holder(), handed, kAnswerWaitMs);
        if (answer == SingleInstance::Answer::Taken) return 0;
        if (answer == SingleInstance::Answer::Ending) {
            goneSince.reset();
            QThread::msleep(kEndingInstancePollMs);
            continue;
        }
        if (answer == SingleInstance::Answer::Gone) {
            if (!goneSince) goneSince.emplace(kGoneInstanceWaitMs);
            if (!goneSince->hasExpired()) continue;
        }
        break;
    }
    // Later starts are answered from the first turn of the event loop on (the start-up picture's):
    // their paths wait until the main window can open them.
    HandOverQueue handOvers;
    handOvers.Listen(instance);

    try {
        return RunMainWindow(app, handOvers, file, onMainWindow);
    } catch (const std::exception& e) {
        ShowException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowException(QString());
    }
    return 1;
}

#pragma once
// The program's script host: a run on the main window's active drawing window lets Qt's event
// loop run between statements (at most every 15 ms; the stop is still tested at every statement)
// and blocks in it while a script waits for input; the palette's line-type and pen buttons, the
// text editor window and the user dialog are the main window's.
#include "script/ScriptBridge.h"

#include <QElapsedTimer>
#include <QPointer>

class QWidget;

class TScriptHost final : public ScriptHost {
public:
    // window: the main window whose palette and dialogs the run uses.
    explicit TScriptHost(QWidget* window);

    // The main window's active drawing window.
    DrawingWindow* ActiveWindow() override;
    void ProcessEvents(bool waitForMore) override;
    void ShowLineTypeButton(int n) override;
    void ShowPenButton(int n) override;
    void EditorInit(const std::string& caption) override;
    void EditorAppendLine(const std::string& text) override;
    void HideUserDialogControls() override;
    bool ShowUserDialog(UserDialogPool& pool, int width, int height, const std::string& caption) override;
    bool LoadUserDialogImage(PoolImage& image) override;

private:
    QPointer<QWidget> window_;
    QElapsedTimer sincePump_;
};

// The longest time between two event pumps while a script runs, in milliseconds.
inline constexpr int kScriptPumpIntervalMs = 15;

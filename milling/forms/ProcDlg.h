#pragma once
// "　行程登録ダイアログ": the 256 hole-machining processes of the milling post, one at a time: the
// grid lists their names, the controls on the right show the selected process with its five steps.
// The logic lives in ProcessListEditor.
#include "milling/ProcessListEditor.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TRowDragGrid;

class TProcDlg : public QDialog {
    Q_OBJECT
public:
    explicit TProcDlg(QWidget* parent = nullptr);

    ProcessListEditor& Editor() { return editor_; }
    // The post editor's title, taken before each showing (for the list).
    void SetPostEditor(const std::string& caption) { caption_ = caption; }

    // Handlers.
    void FormShow();
    void StringGridSelectCell(int row); // row 1..256
    void ToolNoChange(int k);           // step 0..4
    void CloseBtnClick();
    void DelBtnClick();
    void ProcListWorpClick();
    void DropRow(int from, int to, bool ctrl); // rows 1..256

    TRowDragGrid* StringGrid;
    QLineEdit* ProcName;
    std::array<QComboBox*, kProcessSteps> ToolNo{};
    std::array<QLineEdit*, kProcessSteps> ToolName{};
    std::array<QLineEdit*, kProcessSteps> Rapid{};
    std::array<QLineEdit*, kProcessSteps> Depth{};
    std::array<QCheckBox*, kProcessSteps> G99{};
    std::array<QCheckBox*, kProcessSteps> TopOn{};
    std::array<QLineEdit*, kProcessSteps> Mac{};
    QPushButton* DelBtn;
    QPushButton* ProcListWorp;
    QPushButton* CloseBtn;

public slots:
    // Esc and the window's close box store the shown process as "閉じる" does.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Gather();
    void ShowEditor();

    ProcessListEditor editor_;
    std::string caption_;
    bool moving_ = false; // the dialog itself fills the controls
};

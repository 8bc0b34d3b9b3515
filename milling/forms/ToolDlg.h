#pragma once
// "　工具登録": the 256 tools of the milling post, one at a time: the grid lists them by number and
// label, the controls on the right show the selected tool. The logic lives in ToolTableEditor.
#include "milling/ToolTableEditor.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class TRowDragGrid;

class TToolDlg : public QDialog {
    Q_OBJECT
public:
    explicit TToolDlg(QWidget* parent = nullptr);

    ToolTableEditor& Editor() { return editor_; }
    // What the post editor shows, taken before each showing: its title (for the list) and its
    // material names (the labels of the speeds and feeds).
    void SetPostEditor(const std::string& caption, const std::array<std::string, kMillMaterials>& materials);

    // Handlers.
    void FormShow();
    void StringGridSelectCell(int row); // row 1..256
    void CloseBtnClick();
    void DelBtnClick();
    void CopyBtnClick();
    void ToolListWorpClick();
    void DropRow(int from, int to, bool ctrl); // rows 1..256

    // The edit of a value by its field name (nullptr for another name).
    QLineEdit* Edit(const char* name) const;

    TRowDragGrid* StringGrid;
    QButtonGroup* ToolType;
    std::array<QLineEdit*, kToolEdits> Edits{};
    std::array<QLabel*, kMillMaterials> Mat{};
    QButtonGroup* Sync;
    QPushButton* CopyBtn;
    QPushButton* DelBtn;
    QPushButton* ToolListWorp;
    QPushButton* CloseBtn;

public slots:
    // Esc and the window's close box store the shown tool as "閉じる" does.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* MakeEdit(const char* name);
    void Gather();
    void ShowEditor();

    ToolTableEditor editor_;
    std::string caption_;
    std::array<std::string, kMillMaterials> materials_;
};

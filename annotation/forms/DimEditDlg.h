#pragma once
// "寸法編集": the dimension text editor. It shows the texts of a picked dimension (value text, the
// second text of a coordinate dimension, the tolerances) and its measured value; its buttons and
// OK call the editor's rules (annotation/DimensionEditor.h) on the state it shows.
#include "annotation/DimensionEditor.h"

#include <QDialog>
#include <QString>

#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TDimEditDlg : public QDialog {
    Q_OBJECT
public:
    explicit TDimEditDlg(QWidget* parent = nullptr);

    // Shows the editor modally for the dimension in slot; true when closed with OK (the texts are
    // then stored in the drawing).
    bool Edit(DrawingWindow& window, EntitySlot slot);
    // The editor made ready for the dimension without being shown (Edit calls it; tests show the
    // form themselves).
    void Prepare(DrawingWindow& window, EntitySlot slot);

    const DimEditState& State() const { return state_; }

    void FormShow();
    void OutAddClick();
    void OutDelClick();
    void PieAddClick();
    void PieDelClick();
    void PCDAddClick();
    void PcdDelClick();
    void PulusMinusAddClick();
    void PulusMinusDelClick();
    void LimitDelClick();
    void H6Click();
    void H7Click();
    void H8Click();
    void SmallH6Click();
    void SmallH7Click();
    void SmallH8Click();
    void Smallm6BtnClick();
    void Smallp6BtnClick();
    void Conv60Click();
    void OkBtnClick();

    QLineEdit* DimText;
    QLineEdit* DimExt;
    QLineEdit* HiLimit;
    QLineEdit* LoLimit;
    QLineEdit* RealData;
    QPushButton *OutAdd, *OutDel, *PieAdd, *PieDel, *PCDAdd, *PcdDel, *PulusMinusAdd, *PulusMinusDel;
    QPushButton* LimitDel;
    QPushButton *H6, *H7, *H8, *SmallH6, *SmallH7, *SmallH8, *Smallm6Btn, *Smallp6Btn;
    QCheckBox* DimTextAdd;
    QPushButton* Conv60;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

private:
    std::array<QLineEdit*, 4> Edits() const { return {DimText, DimExt, HiLimit, LoLimit}; }
    // The edits' texts into the state (a text the user did not change keeps its stored bytes);
    // false, changing nothing, when a changed text has no Shift-JIS form.
    bool TakeEdits();
    // The state into the edits.
    void ShowEdits();
    // One button: the edits taken, the rule run on the state, the state shown.
    template <class Rule>
    void Run(Rule&& rule);

    DrawingWindow* window_ = nullptr;
    DimEditState state_;
    std::array<QString, 4> shown_; // what each edit was given last
};

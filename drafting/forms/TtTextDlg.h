#pragma once
// "袋文字作成": a text traced in a TrueType font as hollow letters of straight lines in a new
// drawing window. The dialog keeps its text and the chosen font between uses; OK closes it only
// when every character was traced.
#include "platform/base/GlyphOutline.h"

#include <QDialog>

class QFontDialog;
class QLabel;
class QLineEdit;
class QPushButton;

class TTtTextDlg : public QDialog {
    Q_OBJECT
public:
    explicit TTtTextDlg(QWidget* parent = nullptr);

    // The font the outline is traced in (the font dialog's choice).
    const FontSpec& ChosenFont() const { return font_; }

    void Button1Click();
    void OKBtnClick();

    QLineEdit* Edit1;
    QLabel* Label1;
    QPushButton* Button1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QFontDialog* FontDialog1;

private:
    FontSpec font_;
};

#pragma once
// A small choice dialog: a combo box with OK and "ｷｬﾝｾﾙ". The caller sets the caption, the text
// and the list, shows it modally and reads the combo text after OK.
#include <QDialog>
#include <QStringList>

#include <optional>

class QComboBox;
class QPushButton;

class TListInputDlg : public QDialog {
    Q_OBJECT
public:
    explicit TListInputDlg(QWidget* parent = nullptr);

    // Sets caption, list and proposed text, shows the dialog modally; the combo text after OK,
    // nothing after "ｷｬﾝｾﾙ".
    std::optional<QString> Ask(const QString& caption, const QString& text, const QStringList& items);

    QComboBox* ComboBox;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
};

#pragma once
// The settings dialog "環境設定": every stored setting in eight tabs, driven by the settings
// schema. Opening re-reads the settings file; "更新" asks for confirmation (the changes take effect
// at the next start) and writes the values the user changed; "閉じる" writes nothing.
#include <QDialog>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
struct SettingSpec;

class TConfigDlg : public QDialog {
    Q_OBJECT
public:
    explicit TConfigDlg(QWidget* parent = nullptr);
    ~TConfigDlg() override;

    void FormShow();
    // True when the values were written (the dialog then closes).
    bool OkBtnClick();
    // A script picked in another folder keeps only its file name.
    void ComEditDialogExit(int n, const QString& chosen);

    // The controls, by the name of their stored value (nullptr when it has none of that kind).
    QLineEdit* Edit(const char* key) const;
    QComboBox* Combo(const char* key) const;
    QCheckBox* Check(const char* key) const;
    QButtonGroup* Radio(const char* key) const;
    QPlainTextEdit* QuickText;
    std::array<QLineEdit*, 18> ComEdit{};
    QTabWidget* PageControl1;
    QPushButton* OkBtn;
    QPushButton* CanBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Field;
    QWidget* MakeField(const SettingSpec& spec, const QString& caption, const QStringList& items);
    QStringList QuickTextLines() const;
    std::vector<std::unique_ptr<Field>> fields_;
    QStringList initialQuickTexts_;
    std::array<QString, 18> initialCommands_;
    QAbstractButton* extraBaud_ = nullptr;
};

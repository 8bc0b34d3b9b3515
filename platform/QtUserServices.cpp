#include "platform/QtUserServices.h"

#include "platform/QtText.h"
#include "platform/base/ProgramFolders.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QStringList>

#include <utility>

void QtUserServices::Beep() { QApplication::beep(); }

void QtUserServices::ShowBusy(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

MsgResult QtUserServices::MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon,
                                     const std::string& caption)
{
    QMessageBox box(parent_);
    box.setWindowTitle(ToQString(caption));
    // A text written with CR LF line ends shows one line break for each.
    box.setText(ToQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    switch (icon) {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    QMessageBox::StandardButtons set;
    QMessageBox::StandardButton def = QMessageBox::Ok;
    QMessageBox::StandardButton escape = QMessageBox::Ok;
    switch (buttons) {
    case MsgButtons::Ok:
        set = QMessageBox::Ok;
        break;
    case MsgButtons::OkCancel:
        set = QMessageBox::Ok | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    case MsgButtons::YesNo:
        set = QMessageBox::Yes | QMessageBox::No;
        def = QMessageBox::Yes;
        escape = QMessageBox::No;
        break;
    case MsgButtons::YesNoCancel:
        set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        def = QMessageBox::Yes;
        escape = QMessageBox::Cancel;
        break;
    }
    box.setStandardButtons(set);
    // The buttons speak the language of the rest of the program.
    const std::pair<QMessageBox::StandardButton, const char*> texts[] = {
        {QMessageBox::Ok, "OK"}, {QMessageBox::Cancel, "キャンセル"}, {QMessageBox::Yes, "はい(&Y)"},
        {QMessageBox::No, "いいえ(&N)"}};
    for (const auto& [which, text] : texts)
        if (QAbstractButton* b = box.button(which)) b->setText(QString::fromUtf8(text));
    box.setDefaultButton(def);
    box.setEscapeButton(escape);
    switch (box.exec()) {
    case QMessageBox::Ok:
        return MsgResult::Ok;
    case QMessageBox::Yes:
        return MsgResult::Yes;
    case QMessageBox::No:
        return MsgResult::No;
    default:
        return MsgResult::Cancel;
    }
}

std::optional<std::string> QtUserServices::AskText(const std::string& caption, const std::string& prompt,
                                                  const std::string& initial)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent_, ToQString(caption), ToQString(prompt), QLineEdit::Normal,
                                               ToQString(initial), &ok);
    if (!ok) return std::nullopt;
    return ToStdString(text);
}

namespace {
// "図面ファイル (*.DG4)|..." style filters with '|' separators are accepted as well as Qt's ";;".
QString QtFilter(const std::string& filter)
{
    QString f = ToQString(filter);
    if (f.contains(QLatin1Char('|')) && !f.contains(QLatin1String(";;"))) {
        // "Name|*.EXT|Name2|*.E2" pairs.
        QStringList parts = f.split(QLatin1Char('|'));
        QStringList out;
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
            QString patterns = parts[i + 1];
            patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
            out << parts[i] + QLatin1String(" (") + patterns + QLatin1Char(')');
        }
        return out.join(QLatin1String(";;"));
    }
    return f;
}
// The folder a chooser starts in: the folder itself (a fixed folder of the data root is made
// first), or the nearest existing parent of any other folder that is missing (the chooser would
// take the last part of a missing folder for a file name).
QString StartFolder(const QString& folder)
{
    if (folder.isEmpty()) return folder;
    EnsureFixedFolder(ToStdString(folder));
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        if (parent == path) return QString();
        path = parent;
    }
    return path;
}
} // namespace

std::optional<std::string> QtUserServices::ChooseOpenFile(const std::string& title, const std::string& folder,
                                                          const std::string& filter)
{
    QString file = QFileDialog::getOpenFileName(parent_, ToQString(title), StartFolder(ToQString(folder)), QtFilter(filter));
    if (file.isEmpty()) return std::nullopt;
    return ToStdString(file);
}

std::optional<std::string> QtUserServices::ChooseSaveFile(const std::string& title, const std::string& folder,
                                                          const std::string& filter,
                                                          const std::string& suggestedName)
{
    QString start = StartFolder(ToQString(folder));
    if (!suggestedName.empty()) start = start.isEmpty() ? ToQString(suggestedName) : start + QLatin1Char('/') + ToQString(suggestedName);
    // The program asks itself before it replaces a file, where it should.
    QString file = QFileDialog::getSaveFileName(parent_, ToQString(title), start, QtFilter(filter), nullptr,
                                                QFileDialog::DontConfirmOverwrite);
    if (file.isEmpty()) return std::nullopt;
    return ToStdString(file);
}

bool QtUserServices::StartProgram(const std::string& program, const std::vector<std::string>& args)
{
    if (program.empty()) return false;
    QStringList list;
    for (const auto& a : args) list << ToQString(a);
    return QProcess::startDetached(ToQString(program), list);
}

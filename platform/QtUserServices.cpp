#include "platform/QtUserServices.h"

#include "platform/FileDialog.h"
#include "platform/FileDialogFilters.h"
#include "platform/FileNames.h"
#include "platform/QtText.h"
#include "platform/base/DetachedProgram.h"
#include "platform/base/MessageLines.h"
#include "platform/base/ProgramFolders.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

// The text of a message box in lines that end between words or after Japanese punctuation, each
// narrow enough that the box does not break it again. A word too wide for a line of its own is
// joined up (U+2060 between its characters), so that the box cannot break it either.
QString BoxText(const QMessageBox& box, const std::string& text)
{
    // A text written with CR LF line ends shows one line break for each; a file name in it that
    // is not UTF-8 shows as the Shift-JIS it is.
    std::string plain = ToStdString(TextForDisplay(text));
    for (std::size_t at; (at = plain.find("\r\n")) != std::string::npos;) plain.erase(at, 1);
    QLabel* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QFontMetrics metrics = label ? label->fontMetrics() : box.fontMetrics();
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    // The box breaks lines itself once it would grow wider than half the screen (500 pixels at
    // most); the icon, the spaces and the margins take what the text does not.
    int around = 120;
    if (label && box.layout()) {
        // Measured with a text wider than the buttons below it.
        label->setText(QString(80, QLatin1Char('M')));
        around = box.layout()->totalMinimumSize().width() - label->minimumSizeHint().width();
    }
    const int width = std::max(std::min(screenWidth / 2, 500) - around - 8, 160);
    const auto widthOf = [&metrics](std::string_view line) { return metrics.horizontalAdvance(ToQString(line)); };
    QStringList lines;
    for (const std::string& line : MessageLines(plain, width, widthOf)) {
        QString shown = ToQString(line);
        if (metrics.horizontalAdvance(shown) > width) {
            const QList<uint> points = shown.toUcs4();
            shown.clear();
            for (qsizetype i = 0; i < points.size(); ++i) {
                if (i > 0) shown += QChar(0x2060);
                const char32_t c = points[i];
                shown += QString::fromUcs4(&c, 1);
            }
        }
        lines << shown;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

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
    box.setText(BoxText(box, text)); // once the icon and the buttons take their room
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
// The system's "description|pattern|..." filters as the file dialogs of the program name them;
// Qt's own "name (patterns);;name (patterns)" form passes as it is.
QString QtFilter(const std::string& filter)
{
    const QString f = ToQString(filter);
    if (f.contains(QLatin1Char('|')) && !f.contains(QLatin1String(";;"))) return DialogNameFilters(f).join(QLatin1String(";;"));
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
// The system's file dialog for one choice: its file list (names that are not UTF-8 included),
// its columns and its placing are those of every file dialog of the program.
std::optional<std::string> RunChooser(QWidget* parent, TZrFileDialog::Mode mode, const std::string& title,
                                      const std::string& folder, const std::string& filter, const std::string& name)
{
    TZrChooserDialog d(parent, mode);
    d.Title = ToQString(title);
    d.InitialDir = StartFolder(ToQString(folder));
    d.setNameFilters(QtFilter(filter).split(QLatin1String(";;"), Qt::SkipEmptyParts));
    d.FileName = ToQString(name);
    if (!d.Execute() || d.FileName.isEmpty()) return std::nullopt;
    return PathFromDialog(d.FileName);
}

} // namespace

std::optional<std::string> QtUserServices::ChooseOpenFile(const std::string& title, const std::string& folder,
                                                          const std::string& filter)
{
    return RunChooser(parent_, TZrFileDialog::Mode::Open, title, folder, filter, "");
}

std::optional<std::string> QtUserServices::ChooseSaveFile(const std::string& title, const std::string& folder,
                                                          const std::string& filter,
                                                          const std::string& suggestedName)
{
    // The program asks itself before it replaces a file, where it should (the save dialog does not).
    return RunChooser(parent_, TZrFileDialog::Mode::Save, title, folder, filter, suggestedName);
}

bool QtUserServices::StartProgram(const std::string& program, const std::vector<std::string>& args)
{
    return StartDetachedProgram(program, args);
}

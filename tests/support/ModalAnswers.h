#pragma once
// Answers to the dialogs the program runs modally, given as a user gives them: a test makes a
// NextModalAnswer before the step that opens the dialog, and the answer runs inside the dialog's
// own exec, once the dialog is shown and has become the active window.
#include "platform/FileDialog.h"
#include "platform/FileListModel.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <functional>
#include <utility>

// While it lives: the next dialog of type Dialog shown modally (Each: every such dialog) gets the
// answer, which closes it (accept, reject, a button). With Once, dialogs shown after that one, or
// after it went, are left alone.
template <typename Dialog, bool Once>
class ModalAnswerFilter final : public QObject {
public:
    explicit ModalAnswerFilter(std::function<void(Dialog&)> answer) : answer_(std::move(answer))
    {
        QApplication::instance()->installEventFilter(this);
    }
    ~ModalAnswerFilter() override { QApplication::instance()->removeEventFilter(this); }
    ModalAnswerFilter(const ModalAnswerFilter&) = delete;
    ModalAnswerFilter& operator=(const ModalAnswerFilter&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = event->type() == QEvent::Show ? qobject_cast<Dialog*>(watched) : nullptr;
        if (!dialog || !dialog->isModal()) return false;
        if constexpr (Once) QApplication::instance()->removeEventFilter(this);
        QTimer::singleShot(0, dialog, [d = QPointer<Dialog>(dialog), answer = answer_] {
            // The dialog becomes the active window (keys and focus go to it) a few events on.
            for (int i = 0; i < 200 && d && QApplication::activeWindow() != d; ++i) {
                QApplication::processEvents();
                QThread::msleep(5);
            }
            if (d) answer(*d);
        });
        return false;
    }

private:
    std::function<void(Dialog&)> answer_;
};

template <typename Dialog>
using NextModalAnswer = ModalAnswerFilter<Dialog, true>;
template <typename Dialog>
using EachModalAnswer = ModalAnswerFilter<Dialog, false>;

// Chooses the file at path in a shown file dialog as a user types its name into the name box of
// its folder and presses Open. A name that is not UTF-8 is given as the list shows it (its
// Shift-JIS decoded); the dialog takes it once it has listed the folder.
inline void ChooseFileIn(TZrFileDialog& dialog, const QString& path)
{
    const QFileInfo file(path);
    dialog.setDirectory(file.absolutePath());
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(file.fileName());
    for (int i = 0; i < 300 && !file.exists() && dialog.FileList() &&
                    dialog.FileList()->OtherNameNamed(file.absolutePath(), file.fileName()).isEmpty();
         ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    dialog.accept();
    if (dialog.isVisible()) dialog.reject(); // not taken: the step that opened it goes on
}

// The workstation as the program runs it, printing the captions of its drawing windows whenever
// they change: one line each time, "captions" and then each caption after a tab. The start-up
// scripts read the lines to see what the running instance opened.
//
// It also takes a few orders on its standard input, one a line, for the scripts that play a user:
//   edit            marks the active drawing window as edited; prints "edited"
//   new             a new drawing window (File > 新規作成)
//   add X           adds a line from (0, 0) to (X, 7) to the active drawing; prints "added X"
//   events N        delivers N command events to the active drawing window (the automatic backup
//                   counts them); prints "events N"
//   close           closes the main window as 終了 does (its questions are shown)
//   box             prints "box" and, after a tab, the text of the message box that is open (its
//                   line ends made blanks)
//   answer ok|cancel  presses that button of the message box that is open
#include "app/ChildForm.h"
#include "app/WorkstationMain.h"
#include "app/ZrCadForm.h"
#include "engine/CommandEngine.h"
#include "model/AddEntity.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

void Say(const QByteArray& line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

void Obey(TZrCadForm& form, const std::string& order)
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (order == "edit") {
        if (TChildForm* child = form.ActiveChild()) child->SetModified(true);
        Say("edited");
    } else if (order == "new") {
        form.FileNewItemClick();
    } else if (order.rfind("add ", 0) == 0) {
        if (TChildForm* child = form.ActiveChild()) {
            AddLine(child->Window(), true, 0, 0, std::stod(order.substr(4)), 7);
            child->SetModified(true);
        }
        Say(QByteArray("added ") + order.substr(4).c_str());
    } else if (order.rfind("events ", 0) == 0) {
        const int n = std::stoi(order.substr(7));
        if (TChildForm* child = form.ActiveChild())
            for (int i = 0; i < n; ++i) DispatchCommandEvent(child->Window(), EventStart);
        Say(QByteArray("events ") + order.substr(7).c_str());
    } else if (order == "close") {
        QTimer::singleShot(0, &form, [&form] { form.close(); });
    } else if (order == "box") {
        Say("box\t" + (box ? box->text().toUtf8().replace('\n', ' ') : QByteArray()));
    } else if (box && (order == "answer ok" || order == "answer cancel")) {
        if (QAbstractButton* button = box->button(order == "answer ok" ? QMessageBox::Ok : QMessageBox::Cancel))
            button->click();
    }
}

// Reads the orders from the standard input as they come (also while a message box is open).
void ListenForOrders(TZrCadForm& form)
{
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &form);
    auto* pending = new std::string;
    QObject::connect(notifier, &QObject::destroyed, [pending] { delete pending; });
    QObject::connect(notifier, &QSocketNotifier::activated, &form, [&form, notifier, pending] {
        char bytes[256];
        const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (n <= 0) {
            notifier->setEnabled(false); // the end of the input: no more orders
            return;
        }
        pending->append(bytes, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending->find('\n')) != std::string::npos;) {
            const std::string order = pending->substr(0, end);
            pending->erase(0, end + 1);
            Obey(form, order);
        }
    });
}

} // namespace

int main(int argc, char* argv[])
{
    return WorkstationMain(argc, argv, [](TZrCadForm& form) {
        QObject::connect(&form, &TZrCadForm::DrawingCaptionsChanged, &form, [&form] {
            QByteArray line("captions");
            for (const QString& caption : form.DrawingCaptions()) line += '\t' + caption.toUtf8();
            Say(line);
        });
        ListenForOrders(form);
    });
}

/*
 * Connects the print host to the registry's print form and sends the plotter thread's requests
 * onto the Qt event loop. When the form cannot be obtained, both callbacks beep, and the preview
 * callback also ends the window's interrupt.
 */
#include "app/ProgramPrinting.h"

#include "app/DialogRegistry.h"
#include "engine/CommandEngine.h"
#include "output/forms/PrintForm.h"
#include "output/OutputServices.h"
#include "output/PlotControl.h"
#include "output/PlotHandOver.h"
#include "platform/base/UserServices.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

void InstallProgramPrinting(QWidget* parent)
{
    QPointer<QWidget> owner(parent);
    PrintHost& host = PrintDialogs();
    host.showPreview = [owner](DrawingWindow& window) {
        if (auto* form = DialogAs<TPrintForm>("TPrintForm", owner)) {
            form->ShowPreview(window);
        } else {
            Services().Beep();
            EndInterrupt(window);
        }
    };
    host.printPage = [owner](DrawingWindow& window) {
        if (auto* form = DialogAs<TPrintForm>("TPrintForm", owner))
            form->PrintWithoutShowing(window);
        else
            Services().Beep();
    };
    // The plotter thread's requests run on the event loop, in order.
    PlotRequestPoster() = [] {
        // Without a QCoreApplication the request is dropped. Otherwise the queued invocation runs
        // RunPlotHandOver later on the application object's thread, not on the caller's.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] { RunPlotHandOver(); }, Qt::QueuedConnection);
    };
}

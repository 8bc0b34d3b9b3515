/*
 * Handles queued non-input events while keyboard and mouse input waits.
 */
#include "platform/QtEventPump.h"

#include <QCoreApplication>
#include <QEventLoop>

void QtPumpEvents() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

#pragma once
// The fixture of the milling form tests: the milling test fixture (own data root with POST,
// scripted services, the post and job reset) with the application object, and drops on a grid.
#include "tests/milling/MillTestSupport.h"
#include "tests/support/QtTestApp.h"

class QMimeData;
class QTableWidget;

// Drops data on row `to` of the grid as the end of a drag would: the drag enters the grid's
// viewport, moves over the row and is dropped there with the modifiers held.
void DropOnRow(QTableWidget* grid, int to, const QMimeData* data, Qt::KeyboardModifiers modifiers);

class MillFormTest : public MillTest {
protected:
    MillFormTest() { App(); }
    QString QPath(const char* name) const { return QString::fromStdString(Path(name)); }
};

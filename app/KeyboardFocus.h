#pragma once
// The controls a user clicks between the points of a command (the palette and its scroll area,
// the tool panel's buttons and tabs, the tool bars) never take the keyboard from the drawing
// window: a coordinate typed after the click still opens the input box there.
#include <QWidget>

inline void LeaveKeyboardWithDrawing(QWidget* control) { control->setFocusPolicy(Qt::NoFocus); }

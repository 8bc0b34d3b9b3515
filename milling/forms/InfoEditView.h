#pragma once
// How the info dialogs show an edit's state: its text, whether it is enabled, and its base colour
// (white, yellow, or the button face when disabled).
#include "milling/MillInfoChoice.h"

#include <QColor>

class QLineEdit;

QColor EditBaseColour(EditColour colour);
// Gives the edit that base colour.
void ShowEditColour(QLineEdit* edit, EditColour colour);
// Shows edit as the value says; the change signals of the edit are not sent.
void ShowInfoEdit(QLineEdit* edit, const InfoEdit& value);

#pragma once
// The text windows' question before one replacement, answered as a user answers it.
#include "app/ZrReplaceDlg.h"

#include <QMessageBox>

// The button of the question that gives the answer.
inline QMessageBox::StandardButton ReplaceAnswerButton(ReplaceAnswer answer)
{
    switch (answer) {
    case ReplaceAnswer::Yes: return QMessageBox::Yes;
    case ReplaceAnswer::No: return QMessageBox::No;
    case ReplaceAnswer::All: return QMessageBox::YesToAll;
    case ReplaceAnswer::Cancel: break;
    }
    return QMessageBox::Cancel;
}

#pragma once
// What the two DXF option dialogs share: a check box named after its field, the OK (result 1) and
// "キャンセル" (result 2) buttons, and the layout of boxes above the buttons.
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>

#include <initializer_list>

QCheckBox* MakeOptionCheck(QDialog* dialog, const char* name, const char* caption);
// Lays the boxes out above the two buttons and connects Cancel (OK is the caller's).
void LayOutOptionDialog(QDialog* dialog, std::initializer_list<QCheckBox*> boxes, QPushButton*& ok,
                        QPushButton*& cancel);

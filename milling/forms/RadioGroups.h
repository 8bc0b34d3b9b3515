#pragma once
// Radio groups of the milling dialogs: a titled box of items whose button ids are the item
// indexes, and showing an index the items may not have.
#include <QString>

#include <span>

class QButtonGroup;
class QGroupBox;
class QObject;

// A group box titled title with one radio button per item, in columns (filled top to bottom);
// group becomes the buttons' group (named name, owned by owner), item i with id i.
QGroupBox* RadioGroup(const char* title, const char* name, std::span<const char* const> items, int columns,
                      QButtonGroup*& group, QObject* owner);

// Checks the button of id, or none when no button has it (a stored value the items lack).
void CheckItem(QButtonGroup* group, int id);

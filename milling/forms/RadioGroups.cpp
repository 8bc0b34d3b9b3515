/*
 * Builds the radio-button boxes of the milling dialogs and checks their buttons by id. RadioGroup
 * lays the buttons out column by column. CheckItem clears every button when no button has the id.
 */
#include "milling/forms/RadioGroups.h"

#include "platform/QtText.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>

QGroupBox* RadioGroup(const char* title, const char* name, std::span<const char* const> items, int columns,
                      QButtonGroup*& group, QObject* owner)
{
    auto* box = new QGroupBox(ToQString(title));
    auto* grid = new QGridLayout(box);
    group = new QButtonGroup(owner);
    group->setObjectName(QString::fromLatin1(name));
    // Rounds up so every item gets a cell: 5 items in 2 columns give 3 rows, so items 0 to 2 fill
    // column 0 and items 3 and 4 fill column 1.
    const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        auto* b = new QRadioButton(ToQString(items[i]), box);
        group->addButton(b, i);
        grid->addWidget(b, i % rows, i / rows);
    }
    return box;
}

void CheckItem(QButtonGroup* group, int id)
{
    if (QAbstractButton* b = group->button(id)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group will not uncheck its last checked button, so exclusivity is dropped while
    // the buttons are cleared and then restored.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) b->setChecked(false);
    group->setExclusive(true);
}

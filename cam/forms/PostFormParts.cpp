/*
 * Builds and fills the controls the post dialogs share. It makes a fixed-size code editor, fills
 * the post-file combo with nothing chosen, and reports a combo name only when it differs from the
 * last one taken. It also labels the material radio buttons, hiding those that have no name.
 */
#include "cam/forms/PostFormParts.h"

#include "platform/QtText.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>

QPlainTextEdit* CodeBlockEditor(const QString& name, QWidget* parent)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    const QFontMetrics metrics(edit->font());
    // Both sizes follow the editor's own font: with an 'M' 8 px wide the editor is at least 144 px
    // wide.
    edit->setMinimumWidth(metrics.horizontalAdvance(QLatin1Char('M')) * 18);
    edit->setFixedHeight(metrics.lineSpacing() * 5 + 12); // five lines
    return edit;
}

void ShowPostFiles(QComboBox* combo, const std::vector<std::string>& files)
{
    // Holds until return, so clearing, refilling and unsetting reach no slot connected to the
    // combo.
    const QSignalBlocker block(combo);
    combo->clear();
    for (const std::string& name : files) combo->addItem(ToQString(name));
    // An editable combo keeps its typed text apart from the index, so the text is cleared too.
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
}

std::optional<std::string> NewPostName(const QComboBox* combo, QString& taken)
{
    const QString text = combo->currentText();
    // If a name is picked from the list and the field is then left, "A" is first taken and
    // returned; the second call sees "A" again and gives nothing.
    if (text == taken) return std::nullopt;
    taken = text;
    return ToStdString(text);
}

bool ShowMaterialItems(std::span<QRadioButton* const> buttons, std::span<const std::string> names,
                       QButtonGroup* group, int selected)
{
    bool named = false;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Buttons beyond the names get empty text and are hidden; names beyond the buttons are
        // dropped.
        const QString text = i < names.size() ? ToQString(names[i]) : QString();
        buttons[i]->setText(text);
        buttons[i]->setHidden(text.isEmpty());
        named = named || !text.isEmpty();
    }
    // When no button has the id `selected` (for example -1), the group's check is left as it was.
    if (QAbstractButton* b = group->button(selected)) b->setChecked(true);
    return named;
}

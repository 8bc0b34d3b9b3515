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
    edit->setMinimumWidth(metrics.horizontalAdvance(QLatin1Char('M')) * 18);
    edit->setFixedHeight(metrics.lineSpacing() * 5 + 12); // five lines
    return edit;
}

void ShowPostFiles(QComboBox* combo, const std::vector<std::string>& files)
{
    const QSignalBlocker block(combo);
    combo->clear();
    for (const std::string& name : files) combo->addItem(ToQString(name));
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
}

std::optional<std::string> NewPostName(const QComboBox* combo, QString& taken)
{
    const QString text = combo->currentText();
    if (text == taken) return std::nullopt;
    taken = text;
    return ToStdString(text);
}

void ShowMaterialItems(std::span<QRadioButton* const> buttons, std::span<const std::string> names,
                       QButtonGroup* group, int selected)
{
    for (std::size_t i = 0; i < buttons.size() && i < names.size(); ++i) buttons[i]->setText(ToQString(names[i]));
    if (QAbstractButton* b = group->button(selected)) b->setChecked(true);
}

#pragma once
// Controls the post dialogs of wire cut and milling share: the editor of a five-line code block
// and the list of post files in a start dialog's combo box.
#include <QString>

#include <optional>
#include <span>
#include <string>
#include <vector>

class QButtonGroup;
class QComboBox;
class QRadioButton;
class QPlainTextEdit;
class QWidget;

// A code block's editor: no wrapping, wide enough for 18 characters, five lines high.
QPlainTextEdit* CodeBlockEditor(const QString& name, QWidget* parent);

// The post files as the combo's items, no item chosen and no text; no change is signalled.
void ShowPostFiles(QComboBox* combo, const std::vector<std::string>& files);

// The post name in the combo (UTF-8) when it is not the one last taken (which it then becomes):
// a name picked from the list and then confirmed by leaving the field is read once.
std::optional<std::string> NewPostName(const QComboBox* combo, QString& taken);

// The material (condition) names as the texts of the radio buttons, and the selected one. A button
// whose material has no name (none has before a post is read) is hidden: it offers no choice.
// True when some material has a name.
bool ShowMaterialItems(std::span<QRadioButton* const> buttons, std::span<const std::string> names,
                       QButtonGroup* group, int selected);

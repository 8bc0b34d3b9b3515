#pragma once
// The logic of the input box (TInputDlg): its title, its drop-down list, and what Enter and a
// click in the list do with the running command's input record. The dialog itself only shows
// what these functions answer.
#include "engine/DrawingWindow.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

// The titles of the box.
inline constexpr const char* InputBoxTextCaption = "文字列入力";
inline constexpr const char* InputBoxPairCaption = "座標入力　（ Ｘ ，Ｙ ）";
inline constexpr const char* InputBoxNumberCaption = "数値入力";

// The title for the active window's flags; empty without a drawing window.
std::string InputBoxCaption(const DrawingWindow* window);

// Whether the file button is enabled (a symbol name, or a file to open or save may be chosen).
bool InputBoxFileButtonEnabled(const DrawingWindow* window);

// Where the lists come from: the wire-cut post's ten condition names (Shift-JIS). The milling
// lists come from the milling services (Neighbours().milling).
struct InputBoxSources {
    std::function<std::array<std::string, 10>()> CutConditionNames;
};
InputBoxSources& InputListSources();

// The drop-down list (UTF-8 rows), filled by the first of these flags that is set: the quick
// texts, the wire-cut condition names (an empty name as a blank), the 256 process names (a blank
// for an unused process), the tools 1..n as "%03i:" and the tool's display name.
std::vector<std::string> InputBoxListItems(const DrawingWindow* window);

// What Enter did.
enum class InputBoxStep {
    Close,    // accepted: the box closes with OK (the input record is filled)
    ShowBack, // an expression was evaluated: the box shows `text` and waits for a second Enter
    Stay,     // refused (`error` holds the message, or is empty when nothing is asked)
};
struct InputBoxAnswer {
    InputBoxStep step = InputBoxStep::Stay;
    std::string text;  // ShowBack: the evaluated text (Shift-JIS = ASCII)
    std::string error; // Stay: the message for the title
};

// Enter with the box's text (Shift-JIS): the text becomes InputText; a text input closes at once;
// otherwise full-width characters are made half-width and the text is read as a number or a pair.
// An accepted value gets the window's local origin added unless the quick-text flag is set.
InputBoxAnswer InputBoxEnter(DrawingWindow& window, const std::string& sjisText);

// A click on row `row` of the drop-down: true when it confirms at once (the tool list: InputValue
// = row + 1, the box closes with OK).
bool InputBoxClickRow(DrawingWindow& window, int row);

/*
 * Derives what the input box shows and does from the active window's InputFlags: its caption, its
 * file button, its drop-down rows, and what Enter or a list click does. Enter writes into the
 * window's input record (InputText, InputX, InputY, InputValue) through ParseInput. It passes the
 * record's current numbers in, so any field the parser leaves alone keeps its old value.
 */
#include "engine/InputBox.h"

#include "engine/InputParser.h"
#include "engine/NeighbourServices.h"
#include "core/Numbers.h"
#include "core/Settings.h"
#include "core/Texts.h"
#include "platform/base/Sjis.h"

std::string InputBoxCaption(const DrawingWindow* window)
{
    if (!window) return {};
    // The text flag wins over the pair flag, and the pair flag wins over a plain number.
    if (window->InputFlags & InputTextValue) return InputBoxTextCaption;
    if (window->InputFlags & InputPair) return InputBoxPairCaption;
    return InputBoxNumberCaption;
}

bool InputBoxFileButtonEnabled(const DrawingWindow* window)
{
    return window && (window->InputFlags & (InputSymbolName | InputOpenButton | InputSaveButton)) != 0;
}

InputBoxSources& InputListSources()
{
    // There is one shared instance. While CutConditionNames is unassigned, the wire-cut list comes
    // out empty.
    static InputBoxSources sources;
    return sources;
}

std::vector<std::string> InputBoxListItems(const DrawingWindow* window)
{
    std::vector<std::string> rows;
    if (!window) return rows;
    const std::int32_t flags = window->InputFlags;
    const MillingServices* milling = Neighbours().milling;
    if (flags & InputQuickTexts) {
        rows = Settings().QuickTexts;
    } else if (flags & InputCutConditions) {
        if (InputListSources().CutConditionNames) {
            for (const std::string& name : InputListSources().CutConditionNames())
                rows.push_back(name.empty() ? std::string(" ") : SjisToUtf8(name));
        }
    } else if (flags & InputProcesses) {
        if (milling) {
            for (int i = 0; i < 256; ++i) {
                std::string name = milling->ProcessName(i);
                rows.push_back(name.empty() ? std::string(" ") : SjisToUtf8(name));
            }
        }
    } else if (flags & InputTools) {
        if (milling) {
            // Tools 1 .. n, n the highest tool above tool 1 that is not empty.
            int n = 255;
            // The scan runs down from tool 256. If tool 10 is the highest tool whose type is not
            // 255, n is 10 and the rows run from "001:" to "010:". If no tool from 2 up qualifies,
            // n keeps its start value of 255.
            for (int tool = 256; tool >= 2; --tool) {
                if (milling->ToolType(tool - 1) != 255) {
                    n = tool;
                    break;
                }
            }
            for (int tool = 1; tool <= n; ++tool)
                rows.push_back(FormatInteger(tool, 3) + ":" + milling->ToolDisplayName(tool - 1));
        }
    }
    return rows;
}

InputBoxAnswer InputBoxEnter(DrawingWindow& w, const std::string& sjisText)
{
    InputBoxAnswer answer;
    w.InputText = SjisTruncate(sjisText, MaxInputText);
    if (w.InputFlags & InputTextValue) {
        answer.step = InputBoxStep::Close;
        return answer;
    }
    ToHalfWidthText(w.InputText);
    double x = w.InputX, y = w.InputY, value = w.InputValue;
    int result = ParseInput(w.InputText, w.InputFlags, x, value, y, answer.error);
    // The input record takes what was read, of a refused input too: the parts read before the
    // fault (a pair whose second number is bad keeps its first). No event goes to the command.
    w.InputX = x;
    w.InputY = y;
    w.InputValue = value;
    if (result == ParseAccepted) {
        // Quick-text input is taken without the local origin. Every other accepted number or pair
        // shifts InputX and InputY by it, but never InputValue.
        if (!(w.InputFlags & InputQuickTexts)) {
            w.InputX += w.LocalOriginX;
            w.InputY += w.LocalOriginY;
        }
        answer.step = InputBoxStep::Close;
    } else if (result == ParseEvaluated) {
        answer.step = InputBoxStep::ShowBack;
        answer.text = w.InputText;
    }
    return answer;
}

bool InputBoxClickRow(DrawingWindow& w, int row)
{
    // Only the tool list confirms on a click, and rows 0..255 give tools 1..256.
    if ((w.InputFlags & (InputQuickTexts | InputCutConditions | InputProcesses)) || !(w.InputFlags & InputTools)) return false;
    if (row < 0 || row > 255) return false;
    w.InputValue = row + 1;
    return true;
}

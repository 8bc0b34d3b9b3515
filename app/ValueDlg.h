#pragma once
// The two value dialogs of the tool panel, the note text size (SetTextSize) and the
// dimension-value scale (SetOutScale), shown in the shared TInputMinMaxDlg: caption, bound texts,
// the current value and the list of usual values are prepared, the dialog is shown modally, and
// the confirmed text is checked against the range. A value outside the range beeps and changes
// nothing.
#include "engine/CommandButtons.h"

#include <optional>

class TInputMinMaxDlg;

// Prepares dialog for spec with the current value and shows it modally. The accepted value, or
// nothing when the dialog was cancelled or the value was out of range (then with a beep).
std::optional<double> RunValueDialog(TInputMinMaxDlg& dialog, const ValueDialogSpec& spec, double current);

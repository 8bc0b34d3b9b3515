#pragma once
// The dimension text editor's rules without its window: the texts of a picked dimension (value
// text, the second text of a coordinate dimension, the upper and lower tolerances), the buttons
// that add and remove brackets, a diameter mark, PCD and ±, the fit buttons, the conversion of an
// angle to degrees, minutes and seconds, and OK, which stores the texts. The editor dialog and
// the replay's scripted editor both show a DimEditState and call these handlers.
//
// Texts are Shift-JIS bytes. The text operations work on whole characters: a lead byte and its
// trail byte are one character, so a trail byte that looks like "H" or a half of "±" never matches.
#include "annotation/FitTolerances.h"
#include "engine/DrawingWindow.h"

#include <array>
#include <cstdint>
#include <string>

// The edits of the editor; None: no text edit has the input focus.
enum class DimEditField { DimText, DimExt, HiLimit, LoLimit, None };

struct DimEditState {
    EntitySlot slot = -1;   // the dimension being edited
    std::uint8_t kind = 0;  // its kind
    EntityBody body{};      // the copy of its body that OK writes back
    // The texts of DimText, DimExt, HiLimit, LoLimit (by DimEditField) and of RealData.
    std::array<std::string, 4> text;
    std::string realData;
    std::array<bool, 4> enabled{true, false, true, true};
    bool realDataEnabled = true;
    DimEditField focus = DimEditField::DimText;
    // DimTextAdd: a fit button also appends its code to DimText. Checked at first; it keeps its
    // state from one showing to the next.
    bool dimTextAdd = true;

    std::string& Text(DimEditField f) { return text[static_cast<std::size_t>(f)]; }
    const std::string& Text(DimEditField f) const { return text[static_cast<std::size_t>(f)]; }
    bool Enabled(DimEditField f) const { return f != DimEditField::None && enabled[static_cast<std::size_t>(f)]; }
};

// The text fields of a dimension kind (body offsets; -1 where the kind has none) and the offset of
// its stored value (-1: none).
struct DimEditSlots {
    int dimText = -1, dimExt = -1, hiLimit = -1, loLimit = -1, value = -1;
};
DimEditSlots DimEditSlotsOf(std::uint8_t kind);

// The nominal size of the fits: the size the dimension's value text shows for its stored value
// (the diameter of a diameter dimension), scaled by OutputScale and rounded to DimensionDecimals
// (ShownDimensionValue); NaN for a kind without a value, an angle dimension, and a value that
// shows no number.
double DimensionNominalValue(const DrawingModel& drawing, EntitySlot slot);

// The refusals of the fit buttons on a dimension that has tolerances: an angle, and a nominal
// size the table has no row for.
inline constexpr const char* kNoFitOnAngleMessage = "角度寸法にははめあい公差を付けられません。";
inline constexpr const char* kNoFitForSizeMessage = "はめあい公差は呼び寸法が0を超え500mm以下の寸法に付けられます。";

// The editor shown for the dimension in slot: its texts, which edits are enabled, the measured
// value with five decimals, the focus in DimText.
void FormShow(DimEditState& state, const DrawingModel& drawing, EntitySlot slot);

// The text buttons, on the edit that has the focus (DimText or DimExt; otherwise a beep): each
// beeps and changes nothing when its test fails.
void OutAddClick(DimEditState& state);         // "(" + s + ")" unless s begins with "("
void OutDelClick(DimEditState& state);         // the leading "(" and a trailing ")" removed
void PieAddClick(DimEditState& state);         // "φ" in front unless there
void PieDelClick(DimEditState& state);         // the leading "φ" removed
void PCDAddClick(DimEditState& state);         // "PCD" in front unless there
void PcdDelClick(DimEditState& state);         // the leading "PCD" removed
void PulusMinusAddClick(DimEditState& state);  // "±" appended unless s holds one
void PulusMinusDelClick(DimEditState& state);  // the first "±" removed

// LimitDelClick: the fit codes at the end of DimText are removed (H6, H7, H8, h6, h7, h8, m6, p6
// in that order, each test on the result of the one before) and both tolerance edits emptied.
void ClearFitAndTolerances(DimEditState& state);
inline void LimitDelClick(DimEditState& state) { ClearFitAndTolerances(state); }

// A fit button: a beep when the dimension has no tolerances; a warning, and nothing changed, on
// an angle dimension and on a nominal size the table has no row for; else the old fit cleared,
// the code appended to DimText when DimTextAdd is checked, and the tolerances of the fit for the
// dimension's nominal size.
void FitClick(DimEditState& state, const DrawingModel& drawing, FitCode code);
inline void H6Click(DimEditState& s, const DrawingModel& m) { FitClick(s, m, FitCode::H6); }
inline void H7Click(DimEditState& s, const DrawingModel& m) { FitClick(s, m, FitCode::H7); }
inline void H8Click(DimEditState& s, const DrawingModel& m) { FitClick(s, m, FitCode::H8); }
inline void SmallH6Click(DimEditState& s, const DrawingModel& m) { FitClick(s, m, FitCode::h6); }
inline void SmallH7Click(DimEditState& s, const DrawingModel& m) { FitClick(s, m, FitCode::h7); }
inline void SmallH8Click(DimEditState& s, const DrawingModel& m) { FitClick(s, m, FitCode::h8); }
inline void Smallm6BtnClick(DimEditState& s, const DrawingModel& m) { FitClick(s, m, FitCode::m6); }
inline void Smallp6BtnClick(DimEditState& s, const DrawingModel& m) { FitClick(s, m, FitCode::p6); }

// An angle dimension's value as degrees, minutes and seconds in DimText ("30°30′0″"); the
// seconds are rounded and carried into the minutes, the minutes into the degrees. Any other kind
// beeps.
void Conv60Click(DimEditState& state);

// OK: the dimension is erased, its texts are stored (the value text and a coordinate dimension's
// second text replace their entries, or are added when the field holds none; an empty tolerance
// clears its field, a tolerance for an empty field is added, others replace their entries), the
// body copy is written into the entity and the drawing marked modified. No undo record is
// written. The caller draws the dimension again.
void OkBtnClick(DimEditState& state, DrawingWindow& window);

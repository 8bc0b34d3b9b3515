/*
 * Carries out the dimension text editor's actions on a DimEditState, a detached copy of one
 * dimension's kind, body and texts. FormShow fills that state from the drawing through the
 * per-kind body offsets of DimEditSlotsOf. The text, fit and angle buttons change only the state's
 * strings, and they beep or warn when their test fails. OkBtnClick writes the strings into the
 * string table and the body copy back into the slot. FormShow must therefore run before any
 * handler, and the drawing is untouched until OkBtnClick.
 */
#include "annotation/DimensionEditor.h"

#include "annotation/DimensionEntities.h"
#include "annotation/DimensionValues.h"
#include "engine/CommandSteps.h"
#include "core/Messages.h"
#include "core/Numbers.h"
#include "model/EntityStore.h"
#include "model/StringTable.h"
#include "platform/base/Sjis.h"
#include "platform/base/UserServices.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace {

constexpr std::string_view kPlusMinus = "\x81\x7D"; // ±
constexpr std::string_view kPcd = "PCD";
constexpr const char* kDegreeMark = "\x81\x8B";      // °
constexpr const char* kMinuteMark = "\x81\x8C";      // ′
constexpr const char* kSecondMark = "\x81\x8D";      // ″

// substr clamps at the string's end, so a prefix longer than s simply compares unequal.
bool BeginsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// s ends with the whole characters of `tail`.
bool EndsWith(std::string_view s, std::string_view tail)
{
    // SjisFind starts where tail would have to begin and answers that offset only when tail is
    // found there as whole characters.
    return s.size() >= tail.size() && SjisFind(s, tail, s.size() - tail.size()) == s.size() - tail.size();
}

// The text of the edit the text buttons work on: DimText, else DimExt; nullptr (and a beep) when
// neither has the focus.
std::string* FocusedText(DimEditState& state)
{
    // A focus on a tolerance edit or on None beeps here.
    if (state.focus == DimEditField::DimText || state.focus == DimEditField::DimExt) return &state.Text(state.focus);
    Services().Beep();
    return nullptr;
}

// One text button: `change` alters s and answers whether its test allowed it; a refusal beeps.
template <class Change>
void TextButton(DimEditState& state, Change&& change)
{
    // When no field has the focus FocusedText has already beeped, so each refusal gives a single
    // beep.
    if (std::string* s = FocusedText(state); s && !change(*s)) Services().Beep();
}

// Stores a text into the string field at offset of the body: an entry the field refers to is
// replaced; a field without one (-1, or an index outside the table) gets a new entry, or stays -1
// for an empty text. An empty tolerance clears its field.
void StoreText(DrawingWindow& w, EntityBody& body, int offset, const std::string& text, bool tolerance)
{
    // A field that the kind lacks has offset -1 in DimEditSlotsOf, and nothing is written for it.
    if (offset < 0) return;
    const std::int32_t index = BodyInt32(body, offset);
    // A cleared tolerance only sets its field to -1; its old entry stays in the string table.
    if (tolerance && text.empty()) {
        SetBodyInt32(body, offset, -1);
        return;
    }
    // An existing entry is replaced in place, so the index stays the same. When replacing fails, a
    // new entry is added, or the field becomes -1 for an empty text.
    if (index >= 0 && ReplaceString(w, index, text)) return;
    SetBodyInt32(body, offset, text.empty() ? -1 : AddString(w, text));
}

} // namespace

DimEditSlots DimEditSlotsOf(std::uint8_t kind)
{
    switch (kind) {
    case KindLinearDim:
    // The fields are in the order dimText, dimExt, hiLimit, loLimit and value; linear and angle
    // bodies both keep their value as a double at 32.
    case KindAngleDim: return {40, -1, 44, 48, 32};
    case KindChamferDim: return {40, -1, -1, -1, 32};
    case KindRadiusDim: return {32, -1, -1, -1, 24};
    case KindDiameterDim: return {32, -1, 36, 40, 24};
    // A coordinate dimension has two texts but no tolerances or value, so the fit buttons beep and
    // RealData is disabled for it.
    case KindCoordinateDim: return {16, 20, -1, -1, -1};
    case KindLegacyDim22:
    case KindLegacyDim23:
    case KindLegacyDim24: return {36, -1, 40, 44, 28};
    // Any other kind gets -1 everywhere, so no field is read or written.
    default: return {};
    }
}

double DimensionNominalValue(const DrawingModel& m, EntitySlot slot)
{
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    if (!ValidSlot(m, slot)) return kNone;
    const std::uint8_t kind = HeaderKind(m.EntityHeaders[static_cast<std::size_t>(slot)]);
    const EntityBody& body = m.EntityBodies[static_cast<std::size_t>(slot)];
    const int at = DimEditSlotsOf(kind).value;
    // An angle dimension has a nominal size only when its body holds an arc length; a plain angle
    // gives NaN.
    if (at < 0 || (kind == KindAngleDim && !IsArcLengthBody(body))) return kNone;
    return ShownDimensionValue(BodyDouble(body, at));
}

void FormShow(DimEditState& state, const DrawingModel& m, EntitySlot slot)
{
    const bool valid = ValidSlot(m, slot);
    state.slot = slot;
    // An invalid slot leaves kind 0 and an empty body in the state.
    state.kind = valid ? HeaderKind(m.EntityHeaders[static_cast<std::size_t>(slot)]) : 0;
    // The body is a copy, so nothing the editor changes reaches the drawing before OkBtnClick.
    state.body = valid ? m.EntityBodies[static_cast<std::size_t>(slot)] : EntityBody{};
    state.text = {};
    state.realData.clear();
    state.enabled = {true, false, true, true};
    state.realDataEnabled = true;
    state.focus = DimEditField::DimText;
    // Any kind above KindLegacyDim24 keeps the reset state, with empty texts.
    if (!IsDimensionKind(state.kind) || state.kind > KindLegacyDim24) return;
    const DimEditSlots at = DimEditSlotsOf(state.kind);
    auto textAt = [&](int offset) { return GetString(m, BodyInt32(state.body, offset)); };
    state.Text(DimEditField::DimText) = textAt(at.dimText);
    // RealData shows the stored value itself with five decimals, not the scaled and rounded size
    // that DimensionNominalValue gives.
    if (at.value >= 0)
        state.realData = FormatFixed(BodyDouble(state.body, at.value), 5);
    else
        state.realDataEnabled = false;
    // Each optional edit is enabled only when the kind has a body offset for it.
    state.enabled[static_cast<std::size_t>(DimEditField::DimExt)] = at.dimExt >= 0;
    if (at.dimExt >= 0) state.Text(DimEditField::DimExt) = textAt(at.dimExt);
    state.enabled[static_cast<std::size_t>(DimEditField::HiLimit)] = at.hiLimit >= 0;
    state.enabled[static_cast<std::size_t>(DimEditField::LoLimit)] = at.loLimit >= 0;
    if (at.hiLimit >= 0) state.Text(DimEditField::HiLimit) = textAt(at.hiLimit);
    if (at.loLimit >= 0) state.Text(DimEditField::LoLimit) = textAt(at.loLimit);
}

void OutAddClick(DimEditState& state)
{
    TextButton(state, [](std::string& s) {
        // A text that already begins with "(" is refused, so brackets are never doubled.
        if (BeginsWith(s, "(")) return false;
        s = "(" + s + ")";
        return true;
    });
}

void OutDelClick(DimEditState& state)
{
    TextButton(state, [](std::string& s) {
        if (!BeginsWith(s, "(")) return false;
        s.erase(0, 1);
        // Only the opening bracket is required; a missing ")" is not an error.
        if (EndsWith(s, ")")) s.pop_back();
        return true;
    });
}

void PieAddClick(DimEditState& state)
{
    TextButton(state, [](std::string& s) {
        if (BeginsWith(s, kDiameterPrefix)) return false;
        s = kDiameterPrefix + s;
        return true;
    });
}

void PieDelClick(DimEditState& state)
{
    TextButton(state, [](std::string& s) {
        if (!BeginsWith(s, kDiameterPrefix)) return false;
        // The whole length of kDiameterPrefix is removed, however many bytes it has.
        s.erase(0, std::string_view(kDiameterPrefix).size());
        return true;
    });
}

void PCDAddClick(DimEditState& state)
{
    TextButton(state, [](std::string& s) {
        if (BeginsWith(s, kPcd)) return false;
        s.insert(0, kPcd);
        return true;
    });
}

void PcdDelClick(DimEditState& state)
{
    TextButton(state, [](std::string& s) {
        if (!BeginsWith(s, kPcd)) return false;
        s.erase(0, kPcd.size());
        return true;
    });
}

void PulusMinusAddClick(DimEditState& state)
{
    TextButton(state, [](std::string& s) {
        // A text that already holds a ± anywhere is refused, so at most one is added.
        if (SjisFind(s, kPlusMinus) != std::string::npos) return false;
        s += kPlusMinus;
        return true;
    });
}

void PulusMinusDelClick(DimEditState& state)
{
    TextButton(state, [](std::string& s) {
        const std::size_t at = SjisFind(s, kPlusMinus);
        if (at == std::string::npos) return false;
        // Only the first occurrence is removed.
        s.erase(at, kPlusMinus.size());
        return true;
    });
}

void ClearFitAndTolerances(DimEditState& state)
{
    std::string& s = state.Text(DimEditField::DimText);
    // Each code is tested once, in table order, on what the tests before it left. A text that ends
    // in code A followed by code B loses A as well only when A comes after B in kFitCodes. A text
    // of one byte is not trimmed.
    if (s.size() > 1)
        for (FitCode code : kFitCodes)
            if (EndsWith(s, FitCodeText(code))) s.resize(s.size() - FitCodeText(code).size());
    state.Text(DimEditField::HiLimit).clear();
    state.Text(DimEditField::LoLimit).clear();
}

void FitClick(DimEditState& state, const DrawingModel& m, FitCode code)
{
    // Both tolerance edits must exist for the kind.
    if (!state.Enabled(DimEditField::HiLimit) || !state.Enabled(DimEditField::LoLimit)) return Services().Beep();
    if (state.kind == KindAngleDim && !IsArcLengthBody(state.body)) {
        ShowWarning(kNoFitOnAngleMessage);
        return;
    }
    // The nominal size is read from the drawing by slot, not from the state's body copy.
    const std::optional<FitTolerance> t = LookUpFit(code, DimensionNominalValue(m, state.slot));
    if (!t) {
        ShowWarning(kNoFitForSizeMessage);
        return;
    }
    // The old fit is cleared only after a successful lookup, so a refused fit leaves every text as
    // it was.
    ClearFitAndTolerances(state);
    // With DimTextAdd unchecked, only the two tolerance edits change.
    if (state.dimTextAdd) state.Text(DimEditField::DimText) += FitCodeText(code);
    state.Text(DimEditField::HiLimit) = t->upper;
    state.Text(DimEditField::LoLimit) = t->lower;
}

void Conv60Click(DimEditState& state)
{
    // The value is read before the kind test, but it is used only for an angle body, whose double
    // at offset 32 is the angle.
    const double v = BodyDouble(state.body, 32);
    // Angles are stored in degrees; a value no angle can have is refused as well.
    if (state.kind != KindAngleDim || !(std::fabs(v) < 1e9)) return Services().Beep();
    auto d = static_cast<long long>(std::trunc(v));
    const double f = v - static_cast<double>(d);
    auto m = static_cast<long long>(std::trunc(f * 60.0));
    // Example: 30.5 gives d 30, m 30 and s 0. Example: 10.99999 gives m 59 and s 60, which carries
    // twice to 11°0′0″.
    auto s = static_cast<long long>(std::trunc((f * 60.0 - static_cast<double>(m)) * 60.0 + 0.5));
    if (s >= 60) {
        s -= 60;
        ++m;
    }
    if (m >= 60) {
        m -= 60;
        ++d;
    }
    state.Text(DimEditField::DimText) = std::to_string(d) + kDegreeMark + std::to_string(m) + kMinuteMark +
                                        std::to_string(s) + kSecondMark;
}

void OkBtnClick(DimEditState& state, DrawingWindow& w)
{
    // When the slot is no longer valid, the edits are dropped without a message.
    if (!ValidSlot(w, state.slot)) return;
    // The dimension is erased while its stored body is still the old one, before that body is
    // replaced.
    EraseElement(w, state.slot);
    const DimEditSlots at = DimEditSlotsOf(state.kind);
    // StoreText changes only the string indices in the body copy, while the texts themselves go
    // into the drawing's string table.
    StoreText(w, state.body, at.dimText, state.Text(DimEditField::DimText), false);
    if (state.Enabled(DimEditField::DimExt)) StoreText(w, state.body, at.dimExt, state.Text(DimEditField::DimExt), false);
    if (state.Enabled(DimEditField::HiLimit))
        StoreText(w, state.body, at.hiLimit, state.Text(DimEditField::HiLimit), true);
    if (state.Enabled(DimEditField::LoLimit))
        StoreText(w, state.body, at.loLimit, state.Text(DimEditField::LoLimit), true);
    w.Modified = 1;
    // Only here does the stored body change; the copy carries any new string indices that
    // StoreText set.
    SlotBodyToChange(w, state.slot) = state.body;
}

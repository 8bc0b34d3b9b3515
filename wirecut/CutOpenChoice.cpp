/*
 * Reads a chosen post file into the bound record and shows its condition names as materials, and
 * gives the input box a source for those names read from TheCutPost().
 */
#include "wirecut/CutOpenChoice.h"

#include "engine/InputBox.h"
#include "platform/base/Sjis.h"
#include "platform/base/UserServices.h"
#include "wirecut/CutPostFile.h"

void InstallCutConditionNames()
{
    // The lambda reads TheCutPost() on each call, so it lists the post loaded at that moment, with
    // names left in Shift-JIS.
    InputListSources().CutConditionNames = [] {
        std::array<std::string, 10> names;
        for (int c = 0; c < kCutConditions; ++c) names[c] = SlotText(TheCutPost().Name[c]);
        return names;
    };
}

CutOpenChoice::CutOpenChoice(CutPostRecord& post, CamJobState& job) : PostChoice(job, ".cut"), post_(post) {}

void CutOpenChoice::CutPostComboChange()
{
    const std::filesystem::path path = TakePostName(Materials);
    if (path.empty()) return;
    // On any result but Loaded it beeps and returns before Materials is refilled.
    if (ReadCutPostFile(path.string(), post_, false) != CutPostLoad::Loaded) {
        Services().Beep();
        return;
    }
    for (int c = 0; c < kCutConditions; ++c) Materials[c] = SjisToUtf8(SlotText(post_.Name[c]));
}

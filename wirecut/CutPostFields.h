#pragma once
// The fields of the post file in file order, for the codec, the layout table and the dump: one
// list, so that the three cannot drift apart. Internal to the wire-cut post.
#include "wirecut/CutPostRecord.h"

// Calls visit(name, type, member) for every field of the record, in file order. name is the
// field's key in dumps; member is a byte, a double or a (nested) std::array of bytes or chars
// (platform/base/RecordFields.h).
template <typename Record, typename Visit>
constexpr void ForEachCutPostField(Record& r, Visit&& visit)
{
    using T = CutFieldType;
    visit("magic", T::Magic, r.Magic);
    visit("Name", T::Text, r.Name);
    visit("ParmA", T::Text, r.ParmA);
    visit("ParmB", T::Text, r.ParmB);
    visit("ParmC", T::Text, r.ParmC);
    visit("ParmD", T::Text, r.ParmD);
    visit("ParmE", T::Text, r.ParmE);
    visit("ParmF", T::Text, r.ParmF);
    visit("ParmG", T::Text, r.ParmG);
    visit("Option1", T::Text, r.Option1);
    visit("Option2", T::Text, r.Option2);
    visit("reserved_24066", T::Reserved, r.Reserved24066);
    visit("ParmArcIn", T::U8, r.ParmArcIn);
    visit("ParmOfset", T::U8, r.ParmOfset);
    visit("ParmSeqence", T::U8, r.ParmSeqence);
    visit("ParmG92", T::U8, r.ParmG92);
    visit("ParmFloat", T::U8, r.ParmFloat);
    visit("ParmEsc", T::U8, r.ParmEsc);
    visit("ParmONo", T::U8, r.ParmONo);
    visit("ParmCenterOnly", T::U8, r.ParmCenterOnly);
    visit("reserved_25049", T::Reserved, r.Reserved25049);
    visit("ParmOfstNoIn", T::U8, r.ParmOfstNoIn);
    visit("reserved_25051", T::Reserved, r.Reserved25051);
    visit("ParmStopLength", T::F64, r.ParmStopLength);
    visit("ParmStartAngl", T::F64, r.ParmStartAngl);
    visit("ParmAutoMaxDia", T::F64, r.ParmAutoMaxDia);
    visit("ParmApDlt", T::F64, r.ParmApDlt);
    visit("ParmOverCut", T::F64, r.ParmOverCut);
    visit("ParmCoreHoleSize", T::F64, r.ParmCoreHoleSize);
    visit("ParmCoreStep", T::F64, r.ParmCoreStep);
    visit("ParmCoreThick", T::F64, r.ParmCoreThick);
    visit("reserved_25116", T::Reserved, r.Reserved25116);
    visit("ParmCanLocate", T::U8, r.ParmCanLocate);
    visit("ParmDivOut", T::U8, r.ParmDivOut);
    visit("ParmROut", T::U8, r.ParmROut);
    visit("ParmFloatRound", T::U8, r.ParmFloatRound);
    visit("ParmRetCancel", T::U8, r.ParmRetCancel);
    visit("ParmExt", T::U8, r.ParmExt);
    visit("ParmFirstM01Cancel", T::U8, r.ParmFirstM01Cancel);
    visit("reserved_25131", T::Reserved, r.Reserved25131);
}

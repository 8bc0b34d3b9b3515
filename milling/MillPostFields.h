#pragma once
// The fields of the milling post file in file order, for the codec, the layout tables and the
// dump: one list each for the header, a tool and a process, so that the three uses cannot drift
// apart. Internal to the milling post.
#include "milling/MillPostRecord.h"

// Calls visit(name, type, member) for every header field, in file order (the tools and the
// processes follow the header). name is the field's key in dumps.
template <typename Record, typename Visit>
constexpr void ForEachMillHeaderField(Record& r, Visit&& visit)
{
    using T = FieldType;
    visit("magic", T::Magic, r.Magic);
    visit("ParmA", T::Text, r.ParmA);
    visit("ParmB", T::Text, r.ParmB);
    visit("ParmC", T::Text, r.ParmC);
    visit("ParmD", T::Text, r.ParmD);
    visit("Mat1", T::Text, r.Mat[0]);
    visit("Mat2", T::Text, r.Mat[1]);
    visit("Mat3", T::Text, r.Mat[2]);
    visit("Mat4", T::Text, r.Mat[3]);
    visit("Mat5", T::Text, r.Mat[4]);
    visit("reserved_1641", T::Reserved, r.Reserved1641);
    visit("InitZ", T::F64, r.InitZ);
    visit("ApHight", T::F64, r.ApHight);
    visit("StndThick", T::F64, r.StndThick);
    visit("reserved_1668", T::Reserved, r.Reserved1668);
    visit("Ext", T::U8, r.Ext);
    visit("reserved_1701", T::Reserved, r.Reserved1701);
    visit("FloatOut", T::U8, r.FloatOut);
    visit("ToolOptimize", T::U8, r.ToolOptimize);
    visit("SeqnNo", T::U8, r.SeqnNo);
    visit("AtcMode", T::U8, r.AtcMode);
    visit("ONo", T::U8, r.ONo);
    visit("G43M01", T::U8, r.G43M01);
    visit("ROut", T::U8, r.ROut);
    visit("FloatRound", T::U8, r.FloatRound);
    visit("ContROut", T::U8, r.ContROut);
    visit("reserved_1717", T::Reserved, r.Reserved1717);
}

template <typename Record, typename Visit>
constexpr void ForEachToolField(Record& t, Visit&& visit)
{
    using T = FieldType;
    visit("ToolType", T::U8, t.ToolType);
    visit("reserved_1", T::Reserved, t.Reserved1);
    visit("Dia", T::F64, t.Dia);
    visit("L1", T::F64, t.L1);
    visit("L2", T::F64, t.L2);
    visit("Change", T::F64, t.Change);
    visit("reserved_36", T::Reserved, t.Reserved36);
    visit("TCode", T::I16, t.TCode);
    visit("HCode", T::I16, t.HCode);
    visit("DCode", T::I16, t.DCode);
    visit("MCode", T::I16, t.MCode);
    visit("G1", T::I16, t.G1);
    visit("G2", T::I16, t.G2);
    visit("reserved_50", T::Reserved, t.Reserved50);
    visit("Q1", T::F64, t.Q1);
    visit("Q2", T::F64, t.Q2);
    visit("S1", T::U16, t.S[0]);
    visit("S2", T::U16, t.S[1]);
    visit("S3", T::U16, t.S[2]);
    visit("S4", T::U16, t.S[3]);
    visit("S5", T::U16, t.S[4]);
    visit("F1", T::U16, t.F[0]);
    visit("F2", T::U16, t.F[1]);
    visit("F3", T::U16, t.F[2]);
    visit("F4", T::U16, t.F[3]);
    visit("F5", T::U16, t.F[4]);
    visit("XYStep", T::F64, t.XYStep);
    visit("ZStep", T::F64, t.ZStep);
    visit("XYOver", T::I16, t.XYOver);
    visit("ZOver", T::I16, t.ZOver);
    visit("Sync", T::U8, t.Sync);
    visit("reserved_109", T::Reserved, t.Reserved109);
}

template <typename Record, typename Visit>
constexpr void ForEachProcessField(Record& p, Visit&& visit)
{
    using T = FieldType;
    visit("ProcName", T::Text, p.ProcName);
    visit("reserved_33", T::Reserved, p.Reserved33);
    visit("ToolNo", T::I16, p.ToolNo);
    visit("Rapid", T::F64, p.Rapid);
    visit("Depth", T::F64, p.Depth);
    visit("G99", T::U8, p.G99);
    visit("TopOn", T::U8, p.TopOn);
    visit("Mac", T::Text, p.Mac);
    visit("reserved_299", T::Reserved, p.Reserved299);
}

// Every field of the whole record: the header, then each tool, then each process.
template <typename Record, typename Visit>
constexpr void ForEachMillPostField(Record& r, Visit&& visit)
{
    ForEachMillHeaderField(r, visit);
    for (auto& t : r.Tools) ForEachToolField(t, visit);
    for (auto& p : r.Processes) ForEachProcessField(p, visit);
}

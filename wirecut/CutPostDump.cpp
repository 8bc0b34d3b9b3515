/*
 * Writes the format key, then FieldDumper appends each post field before the object closes.
 */
#include "wirecut/CutPostDump.h"

#include "wirecut/CutPostFields.h"

std::string DumpCutPostJson(const CutPostRecord& record)
{
    std::string out = "{\n  \"format\":\"CUT\"";
    FieldDumper d{out};
    ForEachCutPostField(record, d);
    out += "\n}\n";
    return out;
}

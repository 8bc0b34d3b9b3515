// Whole programs of tests/fixtures/script and what they print, the same as Free Pascal
// (-Mdelphi, range checks on) prints for them: whole arrays and records assigned while var
// parameters and places refer into them, strings that grow in their own storage, arrays of
// scalars, and results written through the function's name. The fuzz target of the script engine
// is seeded with the same files.
#include "ScriptHarness.h"
#include "tests/support/FileBytes.h"

#include <gtest/gtest.h>

namespace {

struct ProgramCase {
    const char* file;
    const char* output; // lines joined by '|'
};

const ProgramCase kPrograms[] = {
    {"whole_record_var.pas", "hello, a text longer than fifteen bytes 7 r2"},
    {"whole_array_var.pas", "7 5 7 7|second renamed, and long enough to leave the short buffer 2.5 second|4 -1 8"},
    {"whole_index_call.pas", "111 5 113 121 122 123 |1.5 4 2.5"},
    {"concat_in_place.pas",
     "<za1,2,3,z|ababab abababxababab|r.r [m] [m]3|<<uww><uww><uww>>|touched!|xq!|!touched.|2000 MLK DCBbcd klm"},
    {"packed_arrays.pas", "00000 zero|-201 0 200 205|2468 cleared|zbcde|39 0.5 6|tri 1.5 2.5 1.25 0 1|66666|range"},
    {"result_through_name.pas", "2 4 3 9 *bc 11"},
};

// The harness with GetPos(var x, var y), which answers (1.5, 2.5) at once.
class ProgramHarness : public ScriptHarness {
public:
    ProgramHarness()
    {
        auto withWriteln = engine.OnUses;
        engine.OnUses = [this, withWriteln](const std::string& unit) {
            engine.AddFunction(
                [](ScriptCall& call) {
                    call.SetVarReal(0, 1.5);
                    call.SetVarReal(1, 2.5);
                    call.SetResultBoolean(true);
                    return 0;
                },
                "function GetPos(var x:double, var y:double):boolean");
            return withWriteln(unit);
        };
    }
};

TEST(ScriptPrograms, PrintWhatPascalPrints)
{
    for (const ProgramCase& c : kPrograms) {
        ProgramHarness h;
        std::string text = ReadBytes(std::string(ZR_FIXTURES) + "/script/" + c.file);
        ASSERT_FALSE(text.empty()) << c.file;
        ScriptOutcome o = h.Run(text);
        EXPECT_EQ(o.code, 0) << c.file << " line " << o.line << " column " << o.column;
        EXPECT_EQ(o.Joined(), c.output) << c.file;
    }
}

} // namespace

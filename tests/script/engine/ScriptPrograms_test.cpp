// Whole programs of tests/fixtures/script and what they print, the same as Free Pascal
// (-Mdelphi, range and overflow checks on) prints for them: whole arrays and records assigned
// while var parameters and places refer into them, strings that grow in their own storage, arrays
// of scalars, results written through the function's name, enumerations, subranges, arrays indexed
// by them, Format's indexes, '*' and money, and number texts. Free Pascal runs on the same files
// too. The fuzz target of the script engine is seeded with them.
#include "FreePascal.h"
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
    {"enumerations.pas",
     "2 1 1 03 1|red,cool,cool,other,321|012301|ordered|lamp 3 1 3/1|1 cool|local 2 2|succ pred inc narrow sub 331"},
    {"subranges.pas",
     "0 9 -5 -1 az 1|77 3 -7 3.5|zlllloeoeo|-1-2-3-4-5xyz|s -5 9 1 6|"
     "assign var pass result sum succ inc char dec to downto abs sqr 4-3a"},
    {"ordinal_arrays.pas", "98 3 ac|FT 2 F|30 3 2.5 2|256 4|10|zaf 32|100 301 0|char enum sub "},
    {"format_and_numbers.pas",
     "b-a-b [   42][3.14]|  7 7|ab  |cd|7    42|5  |   8||   2.500|ab|  0042|  FF|"
     "1,234.50$|-1,234.50$|1,235$|   1,234.50$|-0.13$      |2.3$|100,000,000,000,000,000,000.00$|past the end|"
     "x 12 -7 5 31 31 16 -16 15 5 -1 -2147483648 7 x x x x x x x |12 -1.25 3 0.5 5 5 1000 x x x x x x |-1 12"},
};

// The host's GetPos, for Free Pascal.
constexpr const char* kFreePascalGetPos =
    "function GetPos(var x, y: Double): Boolean; begin x := 1.5; y := 2.5; Result := True end;\n";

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

TEST(ScriptPrograms, FreePascalPrintsTheSame)
{
    ASSERT_TRUE(FreePascal::Installed()) << "fpc (Debian fp-compiler, fp-units-rtl) is not installed";
    FreePascal fpc;
    for (const ProgramCase& c : kPrograms) {
        FreePascalRun r = fpc.Run(kFreePascalGetPos + ReadBytes(std::string(ZR_FIXTURES) + "/script/" + c.file));
        ASSERT_TRUE(r.compiled) << c.file << ": " << r.log;
        EXPECT_EQ(r.status, 0) << c.file;
        EXPECT_EQ(r.output, c.output) << c.file;
    }
}

} // namespace

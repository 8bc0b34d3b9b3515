#pragma once
// The group pairs of an ASCII DXF file: a line holding the group code, then a line holding its
// value. Every DXF reader of the program (the import, the file preview) reads through this unit:
// entity names are the whole value of a group 0, never a line's beginning, so a layer or a text
// named like an entity starts nothing.
//
// Lines may have any length: the first DxfLineKeep bytes of a line are kept and the rest is read
// past, so a line of any length reads in bounded memory (no value the readers use comes near it).
// A CR before the LF is cut, so CR LF and LF files read alike. A code line that holds no decimal
// number gives code DxfNoCode (an unknown group). A code line without a value line after it is the
// end of the file. A file cut inside a group is told apart (Cut): a value line without its line
// end may have lost its rest (group.cut), and a whole group 0 code line without its value still
// ends the entity before it (CutAfterCode).
#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

inline constexpr int DxfNoCode = -1;
inline constexpr std::size_t DxfLineKeep = 4096;

struct DxfGroup {
    int code = DxfNoCode;
    std::string value; // the value line as stored (bytes of the file's code page)
    int line = 0;      // 1-based number of the code line in the file
    bool cut = false;  // the file ends inside the value line (no line end after it)
};

class DxfGroupReader {
public:
    explicit DxfGroupReader(std::istream& in) : in_(in) {}
    // The next pair; false at the end of the file.
    bool Next(DxfGroup& group);
    // The pair is read again by the next Next (one pair at most).
    void PushBack(const DxfGroup& group);
    // Back to the start of the file.
    void Rewind();
    // Whether the file ended inside a group: a code line or value line without its line end, or a
    // code line without its value line.
    bool Cut() const { return cut_; }
    // The code of a whole code line after which the file ended (no value line), else DxfNoCode.
    int CutAfterCode() const { return cutAfterCode_; }

private:
    // The next line; ended tells whether its line end was there.
    bool ReadLine(std::string& line, bool& ended);
    std::istream& in_;
    int lines_ = 0; // lines read so far
    std::optional<DxfGroup> pushed_;
    bool cut_ = false;
    int cutAfterCode_ = DxfNoCode;
};

// The value with the blanks at its end cut: how entity, section and variable names compare.
std::string_view DxfName(std::string_view value);
// The real number a value line begins with (blanks before it skipped, as C's "%lf" takes it); no
// value for a line that holds none, or for infinity or NaN.
std::optional<double> DxfReal(std::string_view value);
// The decimal integer a value line begins with (blanks before it skipped); no value when it holds
// none or it lies outside 32 bits.
std::optional<int> DxfInteger(std::string_view value);
// A block or layer name as names are matched, without regard to case: the name with its blanks
// at the end cut (DxfName) and its ASCII letters in upper case; the bytes of a Shift-JIS
// double-byte character are kept as they are.
std::string DxfNameKey(std::string_view name);
// Whether the value of "$ACADVER" names a release whose texts are UTF-8: AC1021 (2007) and later.
// Earlier releases write texts in the code page of "$DWGCODEPAGE".
bool DxfUtf8Release(std::string_view acadver);

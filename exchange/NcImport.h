#pragma once
// NC programs read back as geometry: a small G-code interpreter that turns rapid moves into dotted
// lines, feed moves into solid lines and circular moves into arcs and circles on the model's
// current page. It knows G00-G03, G04 (dwell: no motion), G90/G91 and G92; every other word is
// passed over. One state record lives for one import.
#include "exchange/ImportCapacity.h"
#include "model/DrawingModel.h"

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

inline constexpr const char* kNcOpenFailedMessage = "ＮＣファイルオープンできません";
inline constexpr const char* kNcArcRadiusMessage = "円弧半径異常";

inline constexpr int kNcMaxWords = 32;
// Bits of NcState::given.
inline constexpr std::uint32_t NcGivenX = 1u << 16;
inline constexpr std::uint32_t NcGivenY = 1u << 17;
inline constexpr std::uint32_t NcGivenI = 1u << 19;
inline constexpr std::uint32_t NcGivenJ = 1u << 20;
inline constexpr std::uint32_t NcGivenR = 1u << 22;

struct NcWord {
    std::int32_t letter = '*';
    double value = 0;
};

struct NcState {
    std::array<NcWord, kNcMaxWords> words{};
    int wordCount = 0;
    std::uint32_t given = 0;
    int motion = 0; // 0 rapid, 1 feed, 2 clockwise arc, 3 counter-clockwise arc
    bool absolute = true;
    double X = 0, Y = 0, I = 0, J = 0, R = 0;
    double x = 0, y = 0; // the tool's position
    bool arcError = false;
    ImportCapacity capacity; // a move found the table full: the import ends
};

// Fills the words of one block (letters A-Z, in either case, start a word; its number is the
// leading number of the digits, signs and "." that follow, blanks among them passed over, a
// leading "+" read as no sign, 0 when there is none; X, Y, I, J and R written without a point
// count in 0.001). Returns the word count (at most 32; later words are dropped).
int ParseNcWords(NcState& s, std::string_view block);
// The G codes of the block, then at most one motion (set off by its first X, Y, I or J).
void ExecuteNcBlock(NcState& s, DrawingModel& m);

void SetNcPosition(NcState& s, double x, double y);
// Lines from the position to the block's end point: dotted for a rapid, solid for a feed move.
void NcRapidMove(NcState& s, DrawingModel& m);
void NcFeedMove(NcState& s, DrawingModel& m);
// Arcs to the block's end point, by R or by the centre offset I, J; an end point at the position
// makes the full circle. An R without a centre sets the arc error and moves nothing.
void NcClockwiseArc(NcState& s, DrawingModel& m);
void NcCounterClockwiseArc(NcState& s, DrawingModel& m);
// The full circle around position + (I, J); the position stays.
void NcClockwiseCircle(NcState& s, DrawingModel& m);
void NcCounterClockwiseCircle(NcState& s, DrawingModel& m);

// Reads the program's lines into the model: a comment from "(" up to its ")" (to the end of the
// line when it has none) is dropped and the words after it are read; a line holding "%" outside
// its comments (the tape's ends) is passed over; "円弧半径異常" once for every block whose R has
// no centre. A move that finds the table full shows the data-limit box once and ends the read.
// The current line type is restored at the end.
void ImportNcStream(DrawingModel& m, std::istream& in);
// The import of one file into a drawing window's model: "ＮＣファイルオープンできません" and false when
// it does not open. The caller fits the view and redraws.
bool ImportNcFile(DrawingModel& window, const std::string& path);

// The post record: its file layout byte for byte, the codec, and the text slots.
#include "wirecut/CutPostRecord.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>

namespace {

using Bytes = std::array<std::uint8_t, kCutPostSize>;

// The record is 16 magic bytes followed by 65-byte text slots: 10 names, seven blocks of 10
// conditions × 5 lines (3250 bytes each), and two option groups of 5. Then come 11 flag bytes,
// eight 8-byte reals from 25052, an 8-byte reserved field and 8 more bytes, 25132 in all.
TEST(CutPostRecord, LayoutOfTheFile)
{
    struct Row {
        const char* name;
        std::size_t offset, size;
    } const expected[] = {
        {"magic", 0, 16},           {"Name", 16, 650},           {"ParmA", 666, 3250},
        {"ParmB", 3916, 3250},      {"ParmC", 7166, 3250},       {"ParmD", 10416, 3250},
        {"ParmE", 13666, 3250},     {"ParmF", 16916, 3250},      {"ParmG", 20166, 3250},
        {"Option1", 23416, 325},    {"Option2", 23741, 325},     {"reserved_24066", 24066, 975},
        {"ParmArcIn", 25041, 1},    {"ParmOfset", 25042, 1},     {"ParmSeqence", 25043, 1},
        {"ParmG92", 25044, 1},      {"ParmFloat", 25045, 1},     {"ParmEsc", 25046, 1},
        {"ParmONo", 25047, 1},      {"ParmCenterOnly", 25048, 1}, {"reserved_25049", 25049, 1},
        {"ParmOfstNoIn", 25050, 1}, {"reserved_25051", 25051, 1}, {"ParmStopLength", 25052, 8},
        {"ParmStartAngl", 25060, 8}, {"ParmAutoMaxDia", 25068, 8}, {"ParmApDlt", 25076, 8},
        {"ParmOverCut", 25084, 8},  {"ParmCoreHoleSize", 25092, 8}, {"ParmCoreStep", 25100, 8},
        {"ParmCoreThick", 25108, 8}, {"reserved_25116", 25116, 8}, {"ParmCanLocate", 25124, 1},
        {"ParmDivOut", 25125, 1},   {"ParmROut", 25126, 1},      {"ParmFloatRound", 25127, 1},
        {"ParmRetCancel", 25128, 1}, {"ParmExt", 25129, 1},      {"ParmFirstM01Cancel", 25130, 1},
        {"reserved_25131", 25131, 1},
    };
    const auto layout = CutPostLayout();
    // The same count and order are required, so a field added, dropped or moved fails here.
    ASSERT_EQ(layout.size(), std::size(expected));
    for (std::size_t i = 0; i < layout.size(); ++i) {
        EXPECT_STREQ(layout[i].name, expected[i].name);
        EXPECT_EQ(layout[i].offset, expected[i].offset) << expected[i].name;
        EXPECT_EQ(layout[i].size, expected[i].size) << expected[i].name;
    }
    EXPECT_EQ(layout.back().offset + layout.back().size, kCutPostSize);
}

// Every field is read from its own offset: a distinct byte pattern in the file shows up in the
// field and nowhere else.
TEST(CutPostRecord, FieldsSitAtTheirOffsets)
{
    // The buffer starts as zeros, so a field read from a wrong offset shows a zero or a
    // neighbour's pattern.
    Bytes b{};
    auto putText = [&b](std::size_t at, const char* text) { std::memcpy(b.data() + at, text, std::strlen(text)); };
    // Writes the double's bits least significant byte first, the file's byte order.
    auto putReal = [&b](std::size_t at, double v) {
        const auto u = std::bit_cast<std::uint64_t>(v);
        for (int i = 0; i < 8; ++i) b[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
    };
    std::memcpy(b.data(), kCutPostMagic.data(), 16);
    putText(16, "N1");
    // Name[9] is the tenth 65-byte slot, at 16 + 585.
    putText(16 + 65 * 9, "N10");
    const std::size_t blocks[] = {666, 3916, 7166, 10416, 13666, 16916, 20166};
    for (int k = 0; k < 7; ++k) {
        putText(blocks[k] + 0, "first");
        // Slot [9][4] of each block, 325 × 9 + 65 × 4 = 2925 + 260 bytes past its start, is the
        // last of its 50 slots.
        putText(blocks[k] + 325 * 9 + 65 * 4, "last");
    }
    putText(23416 + 65, "op1-2");
    putText(23741 + 65 * 4, "op2-5");
    const double reals[] = {0.5, -45, 12, 2.5, 0.3, 1.5, 0.07, 0.02};
    for (int i = 0; i < 8; ++i) putReal(25052 + 8 * i, reals[i]);
    // Bytes 25041 … 25051 hold 1 … 11 and bytes 25124 … 25131 hold 24 … 31, reserved ones
    // included, so each byte field reads back a value of its own.
    for (std::size_t at = 25041; at <= 25051; ++at) b[at] = static_cast<std::uint8_t>(at - 25040);
    for (std::size_t at = 25124; at <= 25131; ++at) b[at] = static_cast<std::uint8_t>(at - 25100);

    const CutPostRecord r = DecodeCutPost(b);
    EXPECT_TRUE(HasCutPostMagic(r));
    EXPECT_EQ(SlotText(r.Name[0]), "N1");
    EXPECT_EQ(SlotText(r.Name[9]), "N10");
    EXPECT_EQ(SlotText(r.Name[1]), "");
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(SlotText(r.Block(k)[0][0]), "first") << k;
        EXPECT_EQ(SlotText(r.Block(k)[9][4]), "last") << k;
        EXPECT_EQ(SlotText(r.Block(k)[0][1]), "") << k;
    }
    EXPECT_EQ(SlotText(r.Option1[1]), "op1-2");
    EXPECT_EQ(SlotText(r.Option2[4]), "op2-5");
    const double got[] = {r.ParmStopLength, r.ParmStartAngl, r.ParmAutoMaxDia, r.ParmApDlt,
                          r.ParmOverCut,    r.ParmCoreHoleSize, r.ParmCoreStep, r.ParmCoreThick};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], reals[i]) << i;
    const std::uint8_t bytes1[] = {r.ParmArcIn, r.ParmOfset, r.ParmSeqence, r.ParmG92, r.ParmFloat, r.ParmEsc,
                                   r.ParmONo, r.ParmCenterOnly, r.Reserved25049, r.ParmOfstNoIn, r.Reserved25051};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(bytes1[i], i + 1) << i;
    const std::uint8_t bytes2[] = {r.ParmCanLocate, r.ParmDivOut, r.ParmROut, r.ParmFloatRound,
                                   r.ParmRetCancel, r.ParmExt, r.ParmFirstM01Cancel, r.Reserved25131};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes2[i], 24 + i) << i;
    // Encoding the decoded record gives the same 25132 bytes, reserved fields and zero fill
    // included.
    EXPECT_EQ(EncodeCutPost(r), b);
}

// Whatever the bytes (NaN payloads, bytes after a NUL, reserved bytes, texts without a NUL),
// decoding and encoding gives them back.
TEST(CutPostRecord, AnyBytesRoundTrip)
{
    // A fixed seed makes the four random images the same on every run.
    std::mt19937 random(7);
    for (int round = 0; round < 4; ++round) {
        Bytes b;
        // Only the low byte of each 32-bit draw is kept.
        for (auto& x : b) x = static_cast<std::uint8_t>(random());
        EXPECT_EQ(EncodeCutPost(DecodeCutPost(b)), b);
    }
    Bytes b{};
    // NaN patterns with payload bits, one with the sign set, fill the first three reals; decoding
    // must not change any of their bits.
    const std::uint64_t nans[] = {0x7FF0000000000001ull, 0xFFF8DEADBEEF0001ull, 0x7FF4000000000000ull};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 8; ++k) b[25052 + 8 * i + k] = static_cast<std::uint8_t>(nans[i] >> (8 * k));
    const CutPostRecord r = DecodeCutPost(b);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(r.ParmStopLength), nans[0]);
    CutPostRecord copy = r; // copies keep the payloads as well
    EXPECT_EQ(EncodeCutPost(copy), b);
}

// The shared program post and a default record both encode to all zero bytes.
TEST(CutPostRecord, ProgramPostStartsEmpty)
{
    EXPECT_EQ(EncodeCutPost(TheCutPost()), Bytes{});
    EXPECT_EQ(EncodeCutPost(CutPostRecord{}), Bytes{});
}

// SlotText reads a 65-byte slot up to its first NUL, or all 65 bytes when there is none.
// StoreSlotText writes at most 64 bytes, drops a two-byte character that would end past byte 64,
// zero-fills up to byte 63 and leaves byte 64 as it was.
TEST(CutPostRecord, SlotTexts)
{
    CutSlot slot;
    slot.fill('x'); // no NUL at all: the text is the whole slot, never more
    EXPECT_EQ(SlotText(slot), std::string(65, 'x'));

    struct {
        std::string in, stored;
    } const cases[] = {
        {std::string(70, 'a'), std::string(64, 'a')},
        {std::string(64, 'b'), std::string(64, 'b')},
        {std::string(63, 'c') + "\x82\xA0", std::string(63, 'c')}, // あ would end past 64 bytes
        {std::string(62, 'd') + "\x82\xA0", std::string(62, 'd') + "\x82\xA0"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // Filling with 'z' lets the check below see that the bytes after the text were zeroed by
        // the store.
        slot.fill('z');
        slot[64] = '\0';
        StoreSlotText(slot, c.in);
        EXPECT_EQ(SlotText(slot), c.stored) << c.in;
        for (std::size_t i = c.stored.size(); i < 64; ++i) EXPECT_EQ(slot[i], '\0') << i;
    }
    slot[64] = 'q'; // the 65th byte is not the editor's
    StoreSlotText(slot, std::string(80, 'e'));
    EXPECT_EQ(slot[64], 'q');
    slot.fill('\0');
    // Bytes after the first NUL are ignored.
    std::memcpy(slot.data(), "AB\0C", 4);
    EXPECT_EQ(SlotText(slot), "AB");
}

} // namespace

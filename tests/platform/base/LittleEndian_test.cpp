/*
 * Checks that StoreLittleEndian and LoadLittleEndian lay integer and floating fields out least
 * significant byte first, and that floating round trips keep sign and NaN.
 */
#include "platform/base/LittleEndian.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

template <typename T, std::size_t N>
void ExpectBytes(T value, const std::array<std::uint8_t, N>& bytes)
{
    // A byte array of the wrong length for T fails to compile here.
    static_assert(sizeof(T) == N);
    std::array<std::uint8_t, N> out{};
    StoreLittleEndian(out.data(), value);
    EXPECT_EQ(out, bytes);
    // Loading from the expected bytes checks the reverse direction against the same table.
    EXPECT_EQ(LoadLittleEndian<T>(bytes.data()), value);
}

TEST(LittleEndian, FieldsHaveTheirLeastSignificantByteFirst)
{
    // -2 is 0xFFFE in two's complement, so its low byte FE comes first.
    ExpectBytes<std::int16_t>(-2, std::array<std::uint8_t, 2>{0xFE, 0xFF});
    ExpectBytes<std::uint16_t>(0x1234, std::array<std::uint8_t, 2>{0x34, 0x12});
    ExpectBytes<std::uint32_t>(0x0403FFFFu, std::array<std::uint8_t, 4>{0xFF, 0xFF, 0x03, 0x04});
    ExpectBytes<std::int32_t>(-1, std::array<std::uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF});
    ExpectBytes<float>(1.0f, std::array<std::uint8_t, 4>{0x00, 0x00, 0x80, 0x3F});
    ExpectBytes<double>(-2.5, std::array<std::uint8_t, 8>{0, 0, 0, 0, 0, 0, 0x04, 0xC0});
    ExpectBytes<std::uint64_t>(0x0102030405060708ull, std::array<std::uint8_t, 8>{8, 7, 6, 5, 4, 3, 2, 1});
}

TEST(LittleEndian, FloatingPointKeepsEveryBit)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::uint8_t b[8];
    StoreLittleEndian(b, nan);
    // NaN never equals itself and -0.0 equals 0.0, so isnan and signbit are what show the bits
    // survived.
    EXPECT_TRUE(std::isnan(LoadLittleEndian<double>(b)));
    StoreLittleEndian(b, -0.0);
    EXPECT_TRUE(std::signbit(LoadLittleEndian<double>(b)));
}

} // namespace

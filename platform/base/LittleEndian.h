#pragma once
// The one little-endian codec of the system: every binary file and record (drawing file, entity
// bodies, page and document blocks, undo journal, symbol and title-frame files, the hand-over
// message of a second start) reads and writes its numbers through these, field by field, so that
// the bytes are the same on every machine. Integers and floating point of 1, 2, 4 and 8 bytes.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// The value of type T stored little-endian at p (sizeof(T) bytes).
template <typename T>
inline T LoadLittleEndian(const std::uint8_t* p)
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
    static_assert(std::is_trivially_copyable_v<T>);
    using U = std::conditional_t<sizeof(T) == 1, std::uint8_t,
                                 std::conditional_t<sizeof(T) == 2, std::uint16_t,
                                                    std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
    U u = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&u, p, sizeof u);
    } else {
        for (std::size_t i = 0; i < sizeof u; ++i) u = static_cast<U>(u | static_cast<U>(p[i]) << (8 * i));
    }
    return std::bit_cast<T>(u);
}

// Stores value little-endian at p (sizeof(T) bytes).
template <typename T>
inline void StoreLittleEndian(std::uint8_t* p, T value)
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
    static_assert(std::is_trivially_copyable_v<T>);
    using U = std::conditional_t<sizeof(T) == 1, std::uint8_t,
                                 std::conditional_t<sizeof(T) == 2, std::uint16_t,
                                                    std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
    const U u = std::bit_cast<U>(value);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(p, &u, sizeof u);
    } else {
        for (std::size_t i = 0; i < sizeof u; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
    }
}

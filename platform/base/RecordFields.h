#pragma once
// Fixed binary records (the post files) described field by field: each record lists its fields in
// file order through a visitor, visit(name, type, member), and the pieces below turn that one list
// into the codec, the layout table and the JSON dump, so that the three cannot drift apart.
//
// A member is a byte, a char, a 16-bit integer, a double or a (nested) std::array of them. Every
// number is little-endian and unaligned; a double travels as its 64-bit pattern, so NaN payloads
// survive a load and a save.
#include "platform/base/JsonText.h"
#include "platform/base/LittleEndian.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

// How a field is shown: Magic the hex of all its bytes; Text a NUL-terminated Shift-JIS slot (or a
// list of them) as the hex of its bytes without the trailing NULs; Reserved the same for bytes the
// program does not use; the numbers as JSON numbers (lists for arrays).
enum class FieldType { Magic, Text, Reserved, U8, I16, U16, F64 };

// One row of a record's layout: every byte of the record lies in exactly one row.
struct RecordField {
    const char* name;
    std::size_t offset;
    std::size_t size; // of the whole field (a list: all its elements)
    FieldType type;
};

template <typename T>
struct IsStdArray : std::false_type {};
template <typename T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

// Bytes a member takes in the file.
template <typename T>
constexpr std::size_t WireSize()
{
    if constexpr (IsStdArray<T>::value) {
        return std::tuple_size_v<T> * WireSize<typename T::value_type>();
    } else {
        static_assert(std::is_arithmetic_v<T> && sizeof(T) <= 8, "a record field is made of numbers");
        return sizeof(T);
    }
}

// Writes the members it is shown, one after the other, from out.
struct FieldEncoder {
    std::uint8_t* out;
    std::size_t pos = 0;

    template <typename T>
    void operator()(const char*, FieldType, const T& m)
    {
        if constexpr (IsStdArray<T>::value) {
            for (const auto& e : m) (*this)(nullptr, FieldType::Reserved, e);
        } else {
            StoreLittleEndian(out + pos, m);
            pos += sizeof(T);
        }
    }
};

// Reads the members it is shown, one after the other, from in.
struct FieldDecoder {
    const std::uint8_t* in;
    std::size_t pos = 0;

    template <typename T>
    void operator()(const char*, FieldType, T& m)
    {
        if constexpr (IsStdArray<T>::value) {
            for (auto& e : m) (*this)(nullptr, FieldType::Reserved, e);
        } else {
            m = LoadLittleEndian<T>(in + pos);
            pos += sizeof(T);
        }
    }
};

// Sums the sizes of the members it is shown.
struct FieldSizer {
    std::size_t size = 0;

    template <typename T>
    constexpr void operator()(const char*, FieldType, const T&)
    {
        size += WireSize<T>();
    }
};

// Collects the layout rows of the members it is shown, from offset on.
template <typename Rows>
struct FieldLister {
    Rows& rows;
    std::size_t offset = 0;

    template <typename T>
    void operator()(const char* name, FieldType type, const T&)
    {
        rows.push_back({name, offset, WireSize<T>(), type});
        offset += WireSize<T>();
    }
};

// The JSON value of one field as the dump tools show it.
template <typename T>
void AppendFieldValue(std::string& out, FieldType type, const T& m)
{
    if constexpr (IsStdArray<T>::value) {
        using E = typename T::value_type;
        if constexpr (std::is_same_v<E, std::uint8_t>) {
            if (type == FieldType::Magic) return AppendHex(out, m.data(), m.size());
            if (type == FieldType::Reserved) return AppendTrimmedHex(out, m.data(), m.size());
        } else if constexpr (std::is_same_v<E, char>) {
            return AppendTrimmedHex(out, m.data(), m.size()); // one text slot
        }
        out += "[";
        for (std::size_t i = 0; i < m.size(); ++i) {
            if (i) out += ",";
            AppendFieldValue(out, type, m[i]);
        }
        out += "]";
    } else if constexpr (std::is_same_v<T, double>) {
        AppendDouble(out, m);
    } else if (type == FieldType::Reserved || type == FieldType::Text) {
        AppendTrimmedHex(out, &m, sizeof m);
    } else {
        out += std::to_string(m);
    }
}

// separator "key":value of one field.
struct FieldDumper {
    std::string& out;
    const char* separator = ",\n  ";

    template <typename T>
    void operator()(const char* name, FieldType type, const T& m)
    {
        out += separator;
        AppendKey(out, name);
        AppendFieldValue(out, type, m);
    }
};

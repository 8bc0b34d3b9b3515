#pragma once
// Makes a record's bytes again from the JSON that a dump tool printed for it, field by field along
// the record's layout: the check that a dump shows every byte. Texts and reserved fields are
// padded with NUL bytes; a real shown as "NaN" leaves its bytes 0 (the payload is not in the dump).
#include "platform/base/RecordFields.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline void FlattenJson(const QJsonValue& v, std::vector<QJsonValue>& leaves)
{
    if (v.isArray()) {
        for (const QJsonValue& item : v.toArray()) FlattenJson(item, leaves);
    } else {
        leaves.push_back(v);
    }
}

// Writes the fields of layout that d shows into bytes, the layout's offsets counted from base.
inline void RebuildFields(const QJsonObject& d, std::span<const RecordField> layout, std::string& bytes,
                          std::size_t base = 0)
{
    auto putLittle = [&bytes](std::size_t at, std::uint64_t u, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) bytes[at + i] = static_cast<char>(u >> (8 * i));
    };
    for (const RecordField& f : layout) {
        std::vector<QJsonValue> leaves;
        FlattenJson(d.value(QString::fromLatin1(f.name)), leaves);
        if (leaves.empty()) continue;
        const std::size_t size = f.size / leaves.size();
        std::size_t at = base + f.offset;
        for (const QJsonValue& v : leaves) {
            switch (f.type) {
            case FieldType::Magic:
            case FieldType::Reserved:
            case FieldType::Text: {
                const std::string hex = v.toString().toStdString();
                for (std::size_t i = 0; i + 1 < hex.size() && i / 2 < size; i += 2)
                    bytes[at + i / 2] = static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
                break;
            }
            case FieldType::U8:
            case FieldType::I16:
            case FieldType::U16:
                putLittle(at, static_cast<std::uint64_t>(v.toInt()), size);
                break;
            case FieldType::F64:
                if (v.isDouble()) putLittle(at, std::bit_cast<std::uint64_t>(v.toDouble()), 8);
                break;
            }
            at += size;
        }
    }
}

#include "wirecut/CutPostDump.h"

#include "platform/base/JsonText.h"
#include "wirecut/CutPostFields.h"

namespace {

struct Dumper {
    std::string& out;

    // A text field: a slot is its trimmed hex, an array of slots a list.
    template <typename T>
    void Text(const T& m)
    {
        if constexpr (std::is_same_v<T, CutSlot>) {
            AppendTrimmedHex(out, m.data(), m.size());
        } else {
            out += "[";
            for (std::size_t i = 0; i < m.size(); ++i) {
                if (i) out += ",";
                Text(m[i]);
            }
            out += "]";
        }
    }

    template <typename T>
    void operator()(const char* name, CutFieldType type, const T& m)
    {
        out += ",\n  ";
        AppendKey(out, name);
        if constexpr (std::is_same_v<T, double>) {
            AppendDouble(out, m);
        } else if constexpr (std::is_same_v<T, std::uint8_t>) {
            if (type == CutFieldType::Reserved)
                AppendTrimmedHex(out, &m, 1);
            else
                out += std::to_string(m);
        } else if constexpr (IsStdArray<T>::value && std::is_same_v<typename T::value_type, std::uint8_t>) {
            if (type == CutFieldType::Magic)
                AppendHex(out, m.data(), m.size());
            else
                AppendTrimmedHex(out, m.data(), m.size());
        } else {
            Text(m);
        }
    }
};

} // namespace

std::string DumpCutPostJson(const CutPostRecord& record)
{
    std::string out = "{\n  \"format\":\"CUT\"";
    Dumper d{out};
    ForEachCutPostField(record, d);
    out += "\n}\n";
    return out;
}

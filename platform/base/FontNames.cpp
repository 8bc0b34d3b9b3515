/*
 * Maps the Gothic and Mincho names, after converting input that is not UTF-8 from Shift-JIS, to
 * IPA families; a full-width Ｐ picks the proportional one.
 */
#include "platform/base/FontNames.h"

#include "platform/base/Sjis.h"

std::string InstalledFontFamily(std::string_view face)
{
    const std::string name = IsValidUtf8(face) ? std::string(face) : SjisToUtf8(face);
    const bool proportional = name.find("Ｐ") != std::string::npos;
    if (name == "ＭＳ ゴシック" || name == "ＭＳ Ｐゴシック" || name == "MS Gothic")
        return proportional ? "IPAPGothic" : "IPAGothic";
    if (name == "ＭＳ 明朝" || name == "ＭＳ Ｐ明朝" || name == "MS Mincho")
        return proportional ? "IPAPMincho" : "IPAMincho";
    return name;
}

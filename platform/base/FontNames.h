#pragma once
// The installed font a stored font name stands for. The settings, the drawings and the outline
// text name their fonts "ＭＳ ゴシック" and "ＭＳ 明朝" (and their proportional forms, in Shift-JIS
// or UTF-8); those names map to the IPA fonts installed with the program, so that the same
// Gothic or Mincho face draws them. The stored value stays as it is.
#include <string>
#include <string_view>

// The family (UTF-8): IPAGothic, IPAPGothic, IPAMincho, IPAPMincho for those names; any other
// name as it is (converted from Shift-JIS when it is no UTF-8).
std::string InstalledFontFamily(std::string_view face);

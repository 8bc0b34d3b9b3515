#pragma once
// The installed font a stored font name stands for. The settings and the outline text name the
// fonts of the original workstation ("ＭＳ ゴシック", "ＭＳ 明朝", their proportional forms,
// in Shift-JIS or UTF-8); they map to the IPA fonts installed with the program. The stored value
// stays as it is.
#include <string>
#include <string_view>

// The family (UTF-8): IPAGothic, IPAPGothic, IPAMincho, IPAPMincho for those names; any other
// name as it is (converted from Shift-JIS when it is no UTF-8).
std::string InstalledFontFamily(std::string_view face);

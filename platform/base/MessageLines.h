#pragma once
// The lines of a message as a box shows it: a long message goes onto new lines between words or
// after Japanese punctuation, never inside a word. A line may end after a blank (which is then
// dropped), after a closing mark (、。，．！？ and the closing brackets), after a path separator
// ('/' or '\'), or before an opening bracket; never before a mark that must not begin a line
// (closing marks, small kana, the long-vowel mark) and never after an opening bracket. The
// message's own line ends stay.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The message (UTF-8) in lines no wider than maxWidth by widthOf (a text's width, in the unit of
// maxWidth), filled greedily. A word wider than maxWidth stands alone on its line, whole.
std::vector<std::string> MessageLines(std::string_view utf8, int maxWidth,
                                      const std::function<int(std::string_view)>& widthOf);

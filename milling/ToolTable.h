#pragma once
// The tool table of the milling post: clearing entries, the short tool label that NC comments,
// grids and dialogs show, and the table as the lines of a text list.
#include "milling/MillPostRecord.h"

#include <string>
#include <string_view>
#include <vector>

// The items of the tool type and synchronous-tapping radio groups, in the order of their values.
inline constexpr const char* kToolTypeItems[] = {"スポット",     "ドリル",     "タップ",     "リーマ",     "ボーリング荒",
                                                 "ボーリング仕", "面取り",     "座ぐり",     "エンドミル荒", "エンドミル仕",
                                                 "ボール",       "ポケットカッタ", "フエイスミル", "特殊工具"};
inline constexpr const char* kSyncItems[] = {"無し（非同期）", "FS16M-A(M29)", "FS16M(M135)", "FS15M(G84.2)", "OSP(G284)"};
inline constexpr int kToolTypes = 14;
inline constexpr int kSyncModes = 5;

// An empty entry: type 255, every number 0, the feed percentages 100, no synchronous tapping; the
// reserved bytes are kept.
void ClearTool(ToolRecord& tool);
void ClearAllTools(MillPostRecord& post);

// The label of entry index (0..255): the type's prefix ("SPOT-", "DRIL-" ... "EXT-") followed by the
// diameter in the shortest form ("DRIL-8.5"); the diameter alone for a type without a prefix; ""
// for an empty entry or an index outside the table.
std::string ToolDisplayName(int index, const MillPostRecord& post = TheMillPost());

// The entry index of a stored tool number, -1 when it names no tool (outside 1..256).
inline int ToolIndexOfNumber(int toolNo) { return toolNo >= 1 && toolNo <= kMillTools ? toolNo - 1 : -1; }

// The tool list (UTF-8 lines): a title with caption and an empty line, the column heads, a rule of
// 96 '-', then tools 1 up to the last entry that is not empty (empty entries included), with
// another rule after every tenth tool.
std::vector<std::string> MillToolListLines(std::string_view caption, const MillPostRecord& post = TheMillPost());

// Text columns of the lists, counted in Shift-JIS bytes: text padded with blanks on the right or
// on the left to width (never cut).
std::string PadRight(std::string_view text, std::size_t width);
std::string PadLeft(std::string_view text, std::size_t width);

#pragma once

// An outline of arcs drawn with angles to 6 decimals: its arc of radius 198.9 ends 0.00008 from its
// neighbour's end, as the rounded angles put it (a zigzag pocket's outline that a walk once left
// open). Script lines, each ending with a newline.
inline constexpr const char* kLargeArcOutlineToSixDecimals =
    "add arc -27.762456 46.727067 5.379297 7.262156 8.983298\n"
    "add arc 14.136235 12.936922 36.646060 10.064244 12.252299\n"
    "add arc -16.987530 1.536557 10.608890 3.476136 4.875086\n"
    "add arc 120.284542 187.322855 198.922343 16.461667 16.912200\n"
    "add line -32.625988 49.025522 -39.089942 35.347793\n"
    "add arc -36.458295 34.104105 2.910726 2.700113 3.476136\n"
    "add arc -34.950363 14.960396 18.679618 11.434729 14.367099\n";

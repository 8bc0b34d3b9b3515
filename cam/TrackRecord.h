#pragma once
// One drawn CAM move of the track file WORK/CTPT.DAT, 52 bytes little-endian: kind (byte 0),
// colour (bytes 4-7, red in the low byte, then green and blue), operation number (signed 16 bits at
// byte 8) and five doubles from byte 12; the padding bytes 1-3 and 10-11 are zero.
//
// Kinds: 0 rapid move (dotted line), 1 cut line, 2 clockwise arc, 3 counter-clockwise arc (centre,
// radius, start and end angle counter-clockwise), 20 and 30 solid circle, 100 dotted circle
// (centre, radius), 101 tool sweep (x1, y1, x2, y2, tool radius); any other kind is kept but never
// drawn.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::size_t kTrackRecordSize = 52;

struct TrackRecord {
    std::uint8_t kind = 0;
    std::uint32_t colour = 0;
    std::int16_t operation = 0;
    std::array<double, 5> w{};
};

std::array<std::uint8_t, kTrackRecordSize> EncodeTrackRecord(const TrackRecord& record);
TrackRecord DecodeTrackRecord(std::span<const std::uint8_t, kTrackRecordSize> bytes);

// The colours of the wire-cut tracks.
inline constexpr std::uint32_t kTrackMagenta = 16711935;  // rapid moves and cuts
inline constexpr std::uint32_t kTrackYellow = 65535;      // compensated lead-ins, the open contour's first line
inline constexpr std::uint32_t kTrackDarkGreen = 32768;   // compensated lead-outs and escape moves

enum TrackKind : std::uint8_t {
    TrackRapid = 0,
    TrackCut = 1,
    TrackClockwiseArc = 2,
    TrackCounterClockwiseArc = 3,
    TrackCircle = 20,
    TrackCircle2 = 30,
    TrackDottedCircle = 100,
    TrackToolSweep = 101,
};

#pragma once
// The tool-path tracks of a CAM job: every move an operation writes is drawn on the drawing
// window at once and recorded in WORK/CTPT.DAT (TrackRecord), so that the page redraw shows the
// tracks of the active operations only. Shared by the wire-cut and milling jobs; the job start
// creates the file afresh, the job end closes it and leaves it on disk.
#include "cam/TrackRecord.h"

#include <cstdint>

class DrawingWindow;

// Creates or truncates the file; when it cannot be made: "軌跡用一時ファイルが作成できません。" and
// the job goes on without tracks on disk.
void OpenTrackFile(DrawingWindow& window);
void CloseTrackFile();

// Draws the track (dotted for kinds 0 and 100, solid otherwise, in the colour) and appends its
// record with the current OperationCount at TrackCount; TrackCount grows by one for each record
// written.
void AddTrack(DrawingWindow& window, std::uint8_t kind, std::uint32_t colour, double w1, double w2, double w3,
              double w4, double w5);
// Whether a track could not be recorded (a full disk) since the last call: the page redraw will
// not show it. The flag is cleared.
bool TakeLostTracks();
// In copy mode: the local-origin mark, then every recorded track of an active operation (the
// operation still being written and undone ones are left out).
void RedrawTracks(DrawingWindow& window);

// A line with a closed arrowhead at (x2, y2) in the scaled arrow sizes of the window.
void DrawTrackLine(DrawingWindow& window, double x1, double y1, double x2, double y2);
// An arc (angles counter-clockwise, radians) with the arrowhead where its travel ends: at the start
// angle for a clockwise arc, at the end angle for a counter-clockwise one.
void DrawTrackArc(DrawingWindow& window, bool clockwise, double cx, double cy, double r, double a, double b);

inline constexpr const char* kTrackCannotCreate = "軌跡用一時ファイルが作成できません。";
inline constexpr const char* kTrackWriteFailed =
    "作業ファイル（CTPT.DAT）に書き込めません。\n再表示で軌跡の一部が表示されません。";

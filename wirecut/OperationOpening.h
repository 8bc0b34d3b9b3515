#pragma once
// How every wire-cut operation begins its NC text: an optional sequence number and the positioning
// of its start point S. The first operation of a program declares the machining origin with G92
// (or, with ParmCanLocate, declares S itself) instead of moving there from the previous end.
class DrawingWindow;

// Into the main program, keyed: "N%04i" of SequenceNumber (which grows by 10) when sequence
// numbers are written; then for the first operation, without ParmCanLocate, "G92X0Y0" (with G92
// output) and "G90G00" to S with a rapid track from CamPosition, with ParmCanLocate only "G92" at
// S (with G92 output), CamPosition := S; for any later operation "G90G00" to S and a rapid track.
void OpenOperation(DrawingWindow& window, double sx, double sy);
// The same into the cut-off program with its own first-operation flag: the sequence number is the
// one the main program's operation has just used (SequenceNumber - 10, not advanced), CamPosition
// is left as it is, and no track is drawn except, with rapidTrack, the rapid track of a later
// operation's positioning.
void OpenCutOffOperation(DrawingWindow& window, double sx, double sy, bool rapidTrack);

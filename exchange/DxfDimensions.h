#pragma once
// DXF has no dimensions of this drawing's kinds: each dimension (kinds 16-24), leader note,
// arrow and balloon is written as the lines, arcs, circles and texts it shows on paper, through
// the entity writers of DxfWriter.h and always CONTINUOUS. Points are world millimetres; body
// layouts are the entity store's. WriteDxfDimensionOrNote (DxfWriter.h) picks the writer by kind.
#include "model/DrawingModel.h"

struct DxfWriter;

// A line from A to B with an arrowhead at B.
void WriteDxfArrowLine(DxfWriter& w, double ax, double ay, double bx, double by);
// The dimension line between the feet F1 and F2 for a text of width W standing at D, with its
// arrowheads (inside between the feet, or outside when D lies beyond one); the text angle.
double WriteDxfDimensionLine(DxfWriter& w, double f1x, double f1y, double f2x, double f2y, double dx, double dy,
                             double width);
// The dimension arc about V from angle a1 to a2 for a text at T of half width w, with arrowheads.
void WriteDxfAngleArc(DxfWriter& w, double vx, double vy, double a1, double a2, double tx, double ty, double halfWidth);

void WriteDxfLinearDimension(DxfWriter& w, const EntityBody& body);                   // 16
void WriteDxfChamferDimension(DxfWriter& w, const EntityBody& body);                  // 17
void WriteDxfRadiusDimension(DxfWriter& w, bool smallRadius, const EntityBody& body); // 18
void WriteDxfDiameterDimension(DxfWriter& w, const EntityBody& body);                 // 19
void WriteDxfAngleDimension(DxfWriter& w, const EntityBody& body);                    // 20
void WriteDxfCoordinateDimension(DxfWriter& w, const EntityBody& body);               // 21
void WriteDxfDimensionKind22(DxfWriter& w, int mode, const EntityBody& body);         // 22, mode 0..3
void WriteDxfDimensionKind23(DxfWriter& w, const EntityBody& body);                   // 23
void WriteDxfDimensionKind24(DxfWriter& w, const EntityBody& body);                   // 24
void WriteDxfLeaderNote(DxfWriter& w, const EntityBody& body);                        // 33
void WriteDxfArrowOneSegment(DxfWriter& w, const EntityBody& body);                   // 34
void WriteDxfArrowTwoSegments(DxfWriter& w, const EntityBody& body);                  // 35
void WriteDxfArrowThreeSegments(DxfWriter& w, const EntityBody& body);                // 36
void WriteDxfBalloon(DxfWriter& w, const EntityBody& body);                           // 37

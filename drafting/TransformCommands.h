#pragma once
// The rotate, mirror and scale commands of tool group 7: the trapped elements of the current page
// turned about a centre, mirrored about a picked line or scaled about a base point, in place or,
// with copying, as copies (the rotation as a series of up to 256). They run the transform frame
// (TransformFrame.h); rotation and mirror take the geometry kinds 0-15, scaling those and notes.
#include "engine/DrawingWindow.h"
#include "drafting/TransformFrame.h"

// The working values of the three commands: one set for the program.
struct TransformCommandValues {
    double centreX = 0.0, centreY = 0.0; // rotation centre or scaling base point
    double degrees = 0.0;                // rotation angle, counter-clockwise
};
TransformCommandValues& TransformCommandState();

// Rotation by `radians` about (cx, cy). Copy k of a run is turned by the angle summed k times,
// taken within one turn. Points turn; an arc's start and end, a symbol's rotation and an
// ellipse's axis direction gain the angle (kept within -2π..2π); radii, scales and semi-axes stay.
class Rotation final : public EntityTransform {
public:
    Rotation(double cx, double cy, double radians) : cx_(cx), cy_(cy), radians_(radians) {}
    bool Takes(std::uint8_t kind) const override;
    void Apply(EntityHeader header, EntityBody& body, int times) const override;

private:
    double cx_, cy_, radians_;
};

// The mirror about the line through (x1, y1) and (x2, y2): the vertical line x = x1 when
// |x2 - x1| < 0.00005, else y = m x + k. An arc keeps its sweep from the image of its start point;
// a symbol's or ellipse's direction is mirrored and turned by 180°, an elliptic arc's parameter
// range t1..t2 becomes π - t2 .. π - t1.
class Reflection final : public EntityTransform {
public:
    Reflection(double x1, double y1, double x2, double y2);
    bool Takes(std::uint8_t kind) const override;
    void Apply(EntityHeader header, EntityBody& body, int times) const override;
    bool OnePass() const override { return true; }
    void Image(double& x, double& y) const;

private:
    bool vertical_ = false;
    double x0_ = 0.0, m_ = 0.0, k_ = 0.0;
};

// Scaling by s > 0 about (cx, cy): points, radii, a symbol's scale, an ellipse's semi-axes and a
// note's text height; angles stay.
class Scaling final : public EntityTransform {
public:
    Scaling(double cx, double cy, double s) : cx_(cx), cy_(cy), s_(s) {}
    bool Takes(std::uint8_t kind) const override;
    void Apply(EntityHeader header, EntityBody& body, int times) const override;

private:
    double cx_, cy_, s_;
};

void RotateCommand(DrawingWindow& window, int event); // 0x0707
void MirrorCommand(DrawingWindow& window, int event); // 0x0708
void ScaleCommand(DrawingWindow& window, int event);  // 0x0709

void RegisterTransformCommands();

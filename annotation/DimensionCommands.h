#pragma once
// The dimension commands of command group 4, their working values and their registration. Each
// command is a step machine of (drawing window, event) that keeps its step in CommandStep; the two
// picked elements of the linear and angle dimensions live in the DimensionPick record
// (drafting/DimensionPick.h), every other value a command keeps between events lives here.
//
//   0x0400 HorizontalDimensionCommand   0x0401 VerticalDimensionCommand   0x0402 DistanceDimensionCommand
//   0x0403 ChamferDimensionCommand      0x0404 RadiusDimensionCommand     0x0405 SmallRadiusDimensionCommand
//   0x0406 ShortenRadiusLeaderCommand   0x0407 DiameterDimensionCommand   0x0408 AngleDimensionCommand
//   0x0409 CoordinateDimensionCommand   0x040A BaselineDimensionCommand   0x040B AutoDimensionCommand
//   0x040C MoveDimensionTextCommand     0x040D AlignDimensionsCommand     0x040E EditDimensionCommand
//   0x040F ArcLengthDimensionCommand
#include "engine/CommandTypes.h"
#include "model/DrawingModel.h"

#include <cstdint>
#include <functional>

struct DimensionCommandValues {
    double vertexX = 0.0, vertexY = 0.0; // AngleDimensionCommand: the crossing of the two lines
    double originX = 0.0, originY = 0.0; // CoordinateDimensionCommand: the origin of the coordinates
    std::uint8_t baseLineMode = 0;       // BaselineDimensionCommand: 1 vertical base line, 0 horizontal
    double baseValue = 0.0;              // its x (vertical) or y (horizontal)
    double pointX = 0.0, pointY = 0.0;   // coordinate and baseline: the point being dimensioned
    // AlignDimensionsCommand: the ends of the reference's dimension line and its unit direction
    // ((0, 0) for a line without length).
    double alignX1 = 0.0, alignY1 = 0.0, alignX2 = 0.0, alignY2 = 0.0, alignUx = 0.0, alignUy = 0.0;
    // AutoDimensionCommand: the origin, the window's corners (ordered once the second is taken)
    // and the common width of the value texts.
    double autoOriginX = 0.0, autoOriginY = 0.0;
    double autoX1 = 0.0, autoY1 = 0.0, autoX2 = 0.0, autoY2 = 0.0;
    std::int32_t autoTextWidth = 0;
};
DimensionCommandValues& DimensionCommandState();

// The dimension text editor that EditDimensionCommand shows for the picked dimension: true when
// it was closed with OK (the texts are then stored). The program installs the editor dialog, a
// replay its scripted editor; none installed counts as Cancel.
using DimensionEditor = std::function<bool(DrawingWindow& window, EntitySlot slot)>;
DimensionEditor& DimensionEditorHook();

// The handler of a dimension command id, or nullptr.
CommandHandler FindDimensionCommand(std::uint16_t id);
// Enters every dimension command in the command table.
void RegisterDimensionCommands();

#pragma once
// The one record the plot-file writers share: the plot file being written, the pen pass, the
// command language and step of the loaded plotter definition, its line-type strings and paper
// box, and the bookkeeping that keeps redundant pen, line-type and pen-up commands out of the
// file. One instance for the whole process, touched by the user-interface thread only.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Command languages of a plotter definition.
enum PlotLanguage : std::uint8_t { PlotGpGl = 0, PlotHpGl = 1, PlotIpM = 2 };

// A selected string-set entry marked as overwritten by another set's string.
inline constexpr std::uint8_t PlotSelectionStale = 77;
// Nothing selected yet.
inline constexpr std::uint8_t PlotNothingSelected = 255;

struct PlotContext {
    // The plot file's bytes so far; every line ends in CR LF (PlotWrite).
    std::string output;
    std::uint8_t pass = 0;               // the pen pass being written, 0..8
    std::uint8_t language = PlotGpGl;    // kept from load to load unless a definition names one
    double unit = 0.025;                 // millimetres per plotter step, kept likewise
    std::array<std::string, 5> lineStrings;   // L set: line types 0..4 of straight lines
    std::array<std::string, 5> circleStrings; // C set: line types 0..4 of circles and arcs
    std::array<std::string, 5> spareStrings;  // S set: read and kept
    double xmin = 5.0, ymin = 5.0, xmax = 292.0, ymax = 205.0; // the paper box, millimetres
    // Where the last output left the plotter pen, paper millimetres; NaN when it is not known
    // (after a label in the plotter's own font).
    double penX = 0.0, penY = 0.0;
    // An HP-GL full circle ends with the pen up: an arc starting where it ended must still
    // lower the pen.
    bool penLifted = false;
    std::uint8_t selectedPen = PlotNothingSelected;
    std::uint8_t selectedL = PlotNothingSelected, selectedC = PlotNothingSelected,
                 selectedS = PlotNothingSelected;
};

// The process's plot context.
PlotContext& Plotting();

// Appends text to the plot file, every line feed written as CR LF.
void PlotWrite(std::string_view text);

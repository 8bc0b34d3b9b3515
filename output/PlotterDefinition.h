#pragma once
// The plotter definition file (PLOTTER/*.PLT, named by the PlotterFile setting): the command
// language, the plotter step, the strings that select line types, and the blocks of literal
// commands written at the start of every plot file (initialisation, paper size) and at its end
// (exit). Read afresh at the start of every plot-file run and once more for its exit block.
//
// Text, read line by line (CR LF and LF both end a line; a line longer than 255 characters goes
// on as the next line). A line beginning with '#' is a keyword line:
//   "#COMMAND=GP-GL" / "HP-GL" / "IP-M"    the command language (anything else: unchanged)
//   "#GDU=0.025" / "#GDU=0.1" anywhere     the plotter step in millimetres
//   "#LLT0=" .. "#LLT4=", "#CLT0=" .. "#CLT4=", "#SLT0=" .. "#SLT4="   line-type strings
//   "#INIT", "#A0" .. "#A4", "#EXIT"       open the initialisation, paper and exit blocks
// Keyword lines are cut after 36 characters. In keyword lines and in the initialisation and exit
// blocks two blanks in a row end the line (a comment follows) and '$' stands for ETX; in the two
// blocks '[' stands for ESC. Paper blocks are copied as they stand. The exit block runs to the
// end of the file. A line type the file leaves undefined writes "ERROR".
#include "model/DrawingModel.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The lines of a definition as they are read: CR LF made LF, at most 255 characters each (a
// longer line goes on as the next one); a last line without its line feed gets one.
std::vector<std::string> PlotterDefinitionLines(std::string_view bytes);

// The definition file in use: the PlotterFile setting in the PLOTTER folder.
std::filesystem::path PlotterDefinitionPath();

// Sets the paper box of the plot context by the page's paper size and orientation (5 mm margins
// at the lower left); a paper size outside 0..4 leaves the box.
void SetPlotPaperBox(const PageRecord& page);

// Applies the text of a definition to the plot context: every line-type string "ERROR", then
// the keyword lines, then writes the initialisation block and the block of the paper size.
void ApplyPlotterDefinition(std::string_view bytes, int paperSize);

// The message when the definition cannot be read: "[path] が見つかりません" and a line naming the
// file the settings ask for and the folder it is looked for in.
std::string MissingDefinitionMessage();

// The start of a run: clears the selections, sets the paper box of the window's current page,
// reads the definition and writes its initialisation and paper blocks, puts the pen at (0, 0).
// False, with a message, when the file cannot be read (MissingDefinitionMessage) or, for an
// HP-GL file, when the definition's language is not HP-GL.
bool LoadPlotterDefinition(const DrawingModel& window, bool forHpglFile);

// The end of a run: selects pen 0 and writes the definition's exit block (nothing, silently,
// when the file cannot be read now).
void WritePlotterExit(const DrawingModel& window);
// The exit block of a definition's text.
std::string PlotterExitBlock(std::string_view bytes);

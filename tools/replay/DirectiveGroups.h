#pragma once
// The groups of directives, each registered by a unit of its own. A new group adds its
// registration function here and one line to RegisterDirectiveGroups (DirectiveGroups.cpp).

void RegisterCoreDirectives();  // set, press (Directives.cpp)
void RegisterInputDirectives(); // start, click, ctrl, rclick, type, input-text, space, key, file, pick, event,
                                // answer, box-text, box-cancel
void RegisterViewDirectives();  // view, fit, redraw, page, show, local
void RegisterAddDirectives();   // add point | line | circle | arc | ellipse | symbol | note | raw | curve | hatch
void RegisterStateDirectives(); // set and press names of the main window; undo, redo, list, candidates
void RegisterContourDirectives(); // contour, contour-bin
void RegisterWireCutDirectives(); // cutopen, the CUT tab's press names, wireop, camstate, cutpanel
void RegisterDimensionDirectives(); // dims, dimedit; set OutputScale, DimensionDecimals, DimSetCenterBtn
void RegisterExchangeDirectives(); // import, export, dxf-option, caption
void RegisterClipboardDirectives(); // clipboard
void RegisterOutlineTextDirectives(); // outline, glyph
void RegisterNoteDirectives();      // set NoteTextSize
void RegisterScriptDirectives(); // stop
void RegisterSystemDirectives(); // press ZERAZE, DEDIZAZ, DEDIZAZD, SystemEnv, RunEnv
void RegisterJournalDirectives(); // journal
void RegisterTrapDirectives();      // press TrapSaveBtn, TrapLoadBtn, TrapLineType
void RegisterMillingDirectives(); // millopen, procinfo, the MILL tab's press names, millop, millpanel
void RegisterPocketDirectives(); // pocket
void RegisterPrintDirectives(); // page-record, screen, print-pdf; set PrnMoveX, PrnMoveY, LineWidth,
                                // TrueType, DimShowBtn, TextShowBtn, ShowMarks
void RegisterPlotDirectives(); // plot-file, wait-plot; press PlotBtn; set FontType, CommPort, PlotterFile

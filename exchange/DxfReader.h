#pragma once
// The DXF import: an ASCII DXF file read into a drawing window. The LAYER table becomes pages,
// "$EXTMIN" can move the drawing to the origin, block definitions are kept and laid down wherever
// an INSERT names them (a MINSERT in every cell of its grid), and POINT, LINE, CIRCLE, ARC, TEXT,
// ATTRIB (not the invisible ones), DIMENSION (rotated and aligned ones as linear dimensions, every
// other one as the geometry of its block) and POLYLINE/VERTEX/SEQEND (meshes as the edges of
// their faces) become the drawing's own elements through the add functions. Every other entity,
// every entity of paper space (67 = 1) and whatever follows 0/EOF is passed over. Block and layer
// names match without regard to case. The reader never rejects a file: it stops quietly at the
// end of the file, and a value it cannot parse drops only the entity in hand.
//
// Texts and layer names of releases before 2007 are taken as the drawing's own Shift-JIS bytes;
// from 2007 on ("$ACADVER" AC1021 and later) files are UTF-8, and their texts and layer names are
// converted to Shift-JIS. The "\U+" and "\M+" escapes of characters are decoded (DxfEscapes.h); a
// character Shift-JIS lacks becomes "?". Arcs, circles, texts, inserts and the vertices of
// two-dimensional polylines are taken from their own plane into the world's, and dropped when it
// is tilted; arc angles are brought into one turn (DxfPlane.h). An element with a value beyond
// what it stores (1e300 in a note's float) is skipped like an unreadable one.
#include "model/DrawingModel.h"

#include <istream>
#include <string>
#include <string_view>

class DrawingWindow;

// The three boxes of the input options dialog, one record for the whole run.
struct DxfInOptions {
    bool PageCheck = false; // "レイヤを展開する": name pages after the layers, mark them used and shown;
                            // a layer named by a page number ("3") goes to that page
    bool ShiftCheck = true; // "シフト量を反映する": allow the "$EXTMIN" shift
    bool BlockCheck = true; // "BLOCK文を展開する": read the BLOCKS section, expand INSERTs
};
DxfInOptions& DxfInOptionState();

inline constexpr const char* kDxfOpenFailedMessage = "ＤＸＦファイルオープンできません";
inline constexpr const char* kDxfBlockOverflowMessage = "BLOCKのデーターが超過しました。";
// A file cut short: what was complete is kept, the entity it ends inside is left out.
inline constexpr const char* kDxfEndsEarlyMessage = "ＤＸＦファイルが途中で終わっています。\n読み込めた部分だけを読み込みました。";
// A binary DXF file (it begins with kDxfBinarySentinel) is not read.
inline constexpr const char* kDxfBinaryMessage = "バイナリＤＸＦファイルは読み込めません";
inline constexpr std::string_view kDxfBinarySentinel = "AutoCAD Binary DXF";
// Block records kept of one file; further records are dropped (with the overflow message).
inline constexpr int kDxfBlockRecordLimit = 99999;
inline constexpr int kDxfLayerLimit = 256;

// What the read met, besides what it added.
struct DxfReadReport {
    bool blockOverflow = false; // records were dropped (the message was shown)
    bool capacityReached = false; // an element was dropped for a full table (the data-limit message
                                  // was shown and the read ended)
    bool endsEarly = false;       // the file ends before its group 0 "EOF": the entity it ends
                                  // inside was left out
};

// Reads DXF groups from in into the model's current page and the pages its layers select. Keeps the
// model's current page and the current line type as they were. No view work.
DxfReadReport ReadDxfStream(DrawingModel& m, std::istream& in, const DxfInOptions& options);

// The import of one file into the window, with the options of DxfInOptionState(): a file that cannot
// be opened gets "ＤＸＦファイルオープンできません" and a binary DXF file kDxfBinaryMessage, and
// neither changes anything; otherwise the file is read (one cut short gets kDxfEndsEarlyMessage
// afterwards), the view fitted to the current page and the page redrawn. The caller refreshes the page list.
void ReadDxf(DrawingWindow& window, const std::string& path);

// The line type of a DXF line-type name (case-sensitive substrings, first match wins): SOLID or
// CONTINUOUS 0, HIDDEN or DASHED 1, DASHDOT or CENTER 3, DOT 2, DIVIDE or PHANTOM 4, else 0.
int DxfLineTypeOfName(std::string_view name);
// A TEXT value as a note's text: cut at its first control character and to 254 bytes (never
// inside a double-byte character), then "%%c" φ, "%%d" °, "%%p" ±, "%%%" ％ and "%%o", "%%u"
// removed, until nothing changes.
std::string DxfNoteText(std::string_view value);

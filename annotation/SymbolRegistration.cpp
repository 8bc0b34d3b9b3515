/*
 * Registers a symbol in five steps driven by RegisterSymbol: an origin, a first corner, a second
 * corner dragged as a box, then a typed name or chosen file to write. The origin and first corner
 * live in the shared SymbolRegistrationState between events. MarkSymbolElements sets the work bit
 * on the chosen elements and draws them yellow. MarkedElementsAsSymbol and ShowWritten later read
 * only that bit, so marking has to come before writing, and an element hidden, deleted or moved to
 * another page since then drops out.
 */
#include "annotation/SymbolRegistration.h"

#include "engine/CommandSteps.h"
#include "core/CommandState.h"
#include "core/Folders.h"
#include "core/Messages.h"
#include "core/Settings.h"
#include "model/Geometry.h"
#include "model/StringTable.h"
#include "platform/base/Sjis.h"
#include "platform/base/UserServices.h"
#include "view/Colours.h"
#include "view/DrawEntity.h"
#include "view/Picking.h"
#include "view/RubberBands.h"
#include "view/TextDrawing.h"
#include "view/Transforms.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace {

// With 73 samples the last one lies at 72 × 0.087 = 6.264, just short of 2π, so a whole circle is
// checked at 73 points around it.
constexpr double SampleStep = 0.087;  // radians between the samples of a circle or arc
constexpr int MaxSamples = 73;        // samples of a whole circle: 0, 0.087 ... 6.264
// A typed name of 123 bytes gives 127 with the extension and passes; one of 124 bytes gives 128
// and is refused.
constexpr std::size_t MaxTypedNameBytes = 127; // a typed name with ".ZRS" of 128 bytes or more is refused

// An element can be taken only when it is shown, not deleted and on the current page.
bool Candidate(const DrawingWindow& w, EntitySlot s)
{
    const EntityState state = w.EntityStates[static_cast<std::size_t>(s)];
    return (state & StateShown) && !(state & StateDeleted) &&
           HeaderPage(w.EntityHeaders[static_cast<std::size_t>(s)]) == w.CurrentPage;
}

// An outcode of 0 counts as inside; the box is left, top, right, bottom as MarkSymbolElements
// builds it.
bool Inside(const WorldBox& box, double x, double y) { return ClipOutcode(box[0], box[1], box[2], box[3], x, y) == 0; }

// Some sample of the circle from start, 0.087 apart while below end, lies in the box.
bool SampleInside(const WorldBox& box, const EntityBody& b, double start, double end)
{
    // Circles and arcs keep the centre at body offsets 0 and 8 and the radius at 16.
    const double cx = BodyDouble(b, 0), cy = BodyDouble(b, 8), r = BodyDouble(b, 16);
    for (int i = 0; i < MaxSamples; ++i) {
        const double a = start + i * SampleStep;
        // For an arc from 1.0 to 1.2 the samples are 1.0, 1.087 and 1.174; 1.261 stops the loop.
        if (!(a < end)) break;
        if (Inside(box, cx + r * std::cos(a), cy + r * std::sin(a))) return true;
    }
    return false;
}

bool Selected(const DrawingWindow& w, EntitySlot s, const WorldBox& box)
{
    const EntityHeader h = w.EntityHeaders[static_cast<std::size_t>(s)];
    const EntityBody& b = w.EntityBodies[static_cast<std::size_t>(s)];
    const std::uint8_t kind = HeaderKind(h);
    // Construction lines never count for lines, circles or arcs, but notes are taken whatever
    // their line type.
    const bool construction = HeaderLineType(h) == LineConstruction;
    switch (kind) {
    case KindLine:
        return !construction &&
               SegmentTouchesBox(BodyDouble(b, 0), BodyDouble(b, 8), BodyDouble(b, 16), BodyDouble(b, 24), box) != 0;
    case KindCircle: return !construction && SampleInside(box, b, 0.0, kTwoPi);
    case KindArc: return !construction && SampleInside(box, b, BodyDouble(b, 24), BodyDouble(b, 32));
    // A note counts by its insertion point alone, kept as floats at body offsets 0 and 4.
    case KindNote: return Inside(box, BodyFloat(b, 0), BodyFloat(b, 4));
    default: return false;
    }
}

// The work bit alone is not enough: the element must still be a candidate when it is read.
bool Marked(const DrawingWindow& w, EntitySlot s)
{
    return (w.EntityStates[static_cast<std::size_t>(s)] & StateWork) && Candidate(w, s);
}

// The strokes of a note as line records relative to the origin.
void AppendNoteStrokes(const DrawingWindow& w, EntitySlot s, double ox, double oy, std::vector<SymbolRecord>& out)
{
    const EntityHeader h = w.EntityHeaders[static_cast<std::size_t>(s)];
    const EntityBody& b = w.EntityBodies[static_cast<std::size_t>(s)];
    // The height is the note's float at offset 12 times the dimension scale of the page in the low
    // byte of CurrentPage.
    const double height = BodyFloat(b, 12) * w.Pages[static_cast<std::size_t>(w.CurrentPage & 0xFF)].dimScale;
    const double slant = HeaderSlant(h) ? Settings().SlantFactor : 0.0;
    const auto pen = HeaderPen(h);
    ForEachTextStroke(GetString(w, BodyInt32(b, 16)), BodyFloat(b, 0), BodyFloat(b, 4), BodyFloat(b, 8), height, slant,
                      [&](double x1, double y1, double x2, double y2) {
                          // Each stroke becomes a solid line record moved by the origin: with
                          // origin (10, 0) a stroke from (10, 5) to (12, 5) becomes (0, 5) to (2,
                          // 5).
                          out.push_back({SymbolLine, LineSolid, pen, {x1 - ox, y1 - oy, x2 - ox, y2 - oy, 0.0}});
                      });
}

// The written elements drawn again: geometry cyan on a dark screen, black on a light one; notes
// grey or sky blue.
void ShowWritten(DrawingWindow& w)
{
    // Drawing the marked elements again replaces the yellow of the marking once the file is
    // written.
    const bool dark = DarkScreen();
    for (EntitySlot s = 0; s < w.EntityCount; ++s) {
        if (!Marked(w, s)) continue;
        const bool note = HeaderKind(w.EntityHeaders[static_cast<std::size_t>(s)]) == KindNote;
        const Rgb colour = note ? (dark ? Colour::Grey : Colour::SkyBlue) : (dark ? Colour::Cyan : Colour::Black);
        DrawEntity(w, s, colour);
    }
}

// Step 4: the file of a typed name (event 0) or of the chosen file (event 7) is written after
// the overwrite question. False when the step stays.
bool WriteSymbol(DrawingWindow& w, int event)
{
    // The path comes from the typed text under the symbol folder for event 0, or from the dialog's
    // path for event 7; any other event beeps and step 4 stays.
    std::filesystem::path path;
    if (event == EventStart) {
        if (w.InputText.empty()) {
            Beep(); // no name: the file would be ".ZRS", hidden in the folder
            return false;
        }
        const std::string name = w.InputText + ".ZRS";
        if (name.size() > MaxTypedNameBytes) {
            ShowWarning("シンボルのパスが長すぎます。");
            return false;
        }
        path = SymbolPath(name);
    } else if (event == EventFileChosen) {
        path = w.InputPath;
    } else {
        Beep();
        return false;
    }
    std::error_code ec;
    // An existing file is overwritten only after the user answers OK; a failed check leaves ec set
    // and asks nothing.
    if (std::filesystem::is_regular_file(path, ec) &&
        Services().MessageBox(path.string(), MsgButtons::OkCancel, MsgIcon::None, "シンボル更新しますか！") !=
            MsgResult::Ok)
        return false;
    const SymbolRegistrationValues& v = SymbolRegistrationState();
    const std::vector<SymbolRecord> records = MarkedElementsAsSymbol(w, v.originX, v.originY);
    // A folder that cannot be made is only noted in ec; it then shows up as the write failure
    // below.
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!WriteSymbolFile(path, records)) {
        ShowWarning("シンボルファイルが作成できません。");
        return false;
    }
    ShowWritten(w);
    return true;
}

} // namespace

// Every caller shares one instance through CommandState, so the origin and corner survive from one
// event to the next.
SymbolRegistrationValues& SymbolRegistrationState() { return CommandState<SymbolRegistrationValues>(); }

void PrepareSymbolDialogs(DrawingWindow& w)
{
    // Both dialogs are set alike, so either one opens in the symbol folder with the symbol filter.
    for (WindowFileDialog* d : {&w.OpenDialog, &w.SaveDialog}) {
        d->FileName.clear();
        d->InitialDir = Settings().SymbolFolder;
        d->Filter = "ZRCAD シンボル形式(*.ZRS)|*.ZRS";
        d->DefaultExt = "ZRS";
    }
}

int MarkSymbolElements(DrawingWindow& w, double xmin, double xmax, double ymin, double ymax)
{
    // The box is left, top, right, bottom: corners (2, 3) and (5, 8) give {2, 8, 5, 3}.
    const WorldBox box{xmin, ymax, xmax, ymin};
    // All work marks are cleared first so that elements marked by an earlier registration are not
    // written again.
    for (EntitySlot s = 0; s < w.EntityCount; ++s) w.EntityStates[static_cast<std::size_t>(s)] &= ~StateWork;
    int marked = 0;
    for (EntitySlot s = 0; s < w.EntityCount; ++s) {
        if (!Candidate(w, s) || !Selected(w, s, box)) continue;
        DrawEntity(w, s, Colour::Yellow);
        w.EntityStates[static_cast<std::size_t>(s)] |= StateWork;
        ++marked;
    }
    return marked;
}

std::vector<SymbolRecord> MarkedElementsAsSymbol(const DrawingWindow& w, double ox, double oy)
{
    std::vector<SymbolRecord> records;
    for (EntitySlot s = 0; s < w.EntityCount; ++s) {
        if (!Marked(w, s)) continue;
        const EntityHeader h = w.EntityHeaders[static_cast<std::size_t>(s)];
        const EntityBody& b = w.EntityBodies[static_cast<std::size_t>(s)];
        const std::uint8_t lineType = HeaderLineType(h), pen = HeaderPen(h);
        const double x = BodyDouble(b, 0) - ox, y = BodyDouble(b, 8) - oy, r = BodyDouble(b, 16);
        switch (HeaderKind(h)) {
        case KindLine:
            records.push_back({SymbolLine, lineType, pen, {x, y, BodyDouble(b, 16) - ox, BodyDouble(b, 24) - oy, 0.0}});
            break;
        case KindCircle: records.push_back({SymbolCircle, lineType, pen, {x, y, r, 0.0, SymbolFullCircle}}); break;
        case KindArc:
            records.push_back({SymbolArc, lineType, pen, {x, y, r, BodyDouble(b, 24), BodyDouble(b, 32)}});
            break;
        case KindNote: AppendNoteStrokes(w, s, ox, oy, records); break;
        default: break;
        }
    }
    return records;
}

void RegisterSymbol(DrawingWindow& w, int event)
{
    SymbolRegistrationValues& v = SymbolRegistrationState();
    double x = 0, y = 0;
    // CommandStep carries the command from event to event; a step that beeps keeps its number, so
    // the same input is asked again.
    switch (w.CommandStep) {
    case 0:
        AskFor(w, "登録原点を入力して下さい。", PickSnapElements, InputPoint);
        w.CommandStep = 1;
        return;
    case 1:
        if (!TakePoint(w, event, v.originX, v.originY)) return Beep();
        SetPrompt(w, "登録範囲１を入力して下さい。");
        w.CommandStep = 2;
        return;
    case 2:
        if (!TakePoint(w, event, v.cornerX, v.cornerY)) return Beep();
        SetPrompt(w, "登録範囲２を入力して下さい。");
        DragBox(w, DragCapture | DragDraw, v.cornerX, v.cornerY);
        w.CommandStep = 3;
        return;
    case 3: {
        // A second corner within 0.0001 of the first would make a box with no area, so it is
        // refused.
        if (!TakePoint(w, event, x, y) || PointDistance(v.cornerX, v.cornerY, x, y) < 0.0001) return Beep();
        EndDrag(w);
        // Corners are sorted into minimum and maximum: (5, 8) and (2, 3) give x 2 to 5 and y 3 to
        // 8.
        const double xmin = std::min(v.cornerX, x), xmax = std::max(v.cornerX, x);
        const double ymin = std::min(v.cornerY, y), ymax = std::max(v.cornerY, y);
        if (MarkSymbolElements(w, xmin, xmax, ymin, ymax) == 0) {
            ShowWarning("指定範囲に対象要素がありません。");
            // The second corner is asked again: the box follows the cursor from the first.
            DragBox(w, DragCapture | DragDraw, v.cornerX, v.cornerY);
            return;
        }
        // The name step takes text or, through the save button, a file from the save dialog that
        // PrepareSymbolDialogs sets up.
        AskFor(w, "保存シンボル名を入力して下さい。", 0, InputTextValue | InputSaveButton);
        PrepareSymbolDialogs(w);
        NoRepeatValue(w);
        w.CommandStep = 4;
        return;
    }
    default:
        // Restart is called only after a written file; otherwise step 4 waits for another name or
        // file.
        if (WriteSymbol(w, event)) Restart(w);
        return;
    }
}

// The drawing window widget under Qt's offscreen platform: its backing picture, immediate drawing,
// the rubber bands around an interrupting zoom window, wheel zoom, the close query, and a rendered
// A3 sheet on both backgrounds.
#include "app/ChildForm.h"

#include "engine/CommandEngine.h"
#include "engine/EngineScreen.h"
#include "engine/NeighbourServices.h"
#include "engine/ViewCommands.h"
#include "core/Settings.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/Pages.h"
#include "model/StringTable.h"
#include "model/TitleFrameFile.h"
#include "model/UndoJournal.h"
#include "tests/support/ScriptedServices.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/TestHome.h"
#include "view/Colours.h"
#include "view/GeometryDrawers.h"
#include "view/Redraw.h"
#include "view/RubberBands.h"
#include "view/TitleFrame.h"
#include "view/Transforms.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <numbers>

namespace {

// Where the rendered sheets go: ZRCAD_SCREENSHOTS when set (to keep them for review), else the
// test program's temporary data folder, captured before TestHome points ZRCAD_HOME elsewhere.
const std::filesystem::path& ShotFolder()
{
    // Built once, on the first call, and kept in a static. ZRCAD_SCREENSHOTS wins over ZRCAD_HOME,
    // and the system temp folder is the fallback when neither variable is set.
    static const std::filesystem::path folder = [] {
        for (const char* var : {"ZRCAD_SCREENSHOTS", "ZRCAD_HOME"})
            if (const char* dir = std::getenv(var)) return std::filesystem::path(dir);
        return std::filesystem::temp_directory_path();
    }();
    return folder;
}


// The screenshots' folder is taken before the program's own data root replaces ZRCAD_HOME.
struct ChildFormTest : ::testing::Test {
    // Members initialise in declaration order, so the folder is fixed here before ProgramFixture
    // below is constructed.
    const std::filesystem::path& shots = ShotFolder();
    QApplication& app = App();
    ProgramFixture program;
    TestHome& home = program.home;
    // user is an alias for the scripted services: it counts beeps, records messages and serves
    // queued answers to questions.
    ScopedServices scoped;
    ScriptedServices& user = scoped.services;

    ChildFormTest()
    {
        // Each form starts at view scale 1 unless a test sets Scale first; the wheel test relies
        // on this.
        Settings().Scale = 1.0;
        // The title folder points into the test home, where the A3 test writes its title frame
        // file.
        Settings().TitleFolder = (home.Root() / "TITLE").string();
    }

    // A shown window of the given client size with page 0 ready.
    std::unique_ptr<TChildForm> NewForm(int width = 800, int height = 600)
    {
        auto form = std::make_unique<TChildForm>();
        // With delete-on-close, close() would free a form the unique_ptr still owns.
        form->setAttribute(Qt::WA_DeleteOnClose, false); // the test owns it
        form->resize(width, height);
        form->show();
        InitPage(form->Window(), 0);
        // Replaced with a lambda that does nothing, so any call to it returns at once.
        form->Window().FlashWait = [](int) {};
        form->RedrawPage(false);
        return form;
    }

    static void Mouse(TChildForm& f, QEvent::Type type, Qt::MouseButton button, QPoint p,
                      Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // On press and move the button counts as held; on release no button is held. Move passes
        // NoButton, so no button is held there either.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(p), QPointF(f.mapToGlobal(p)), button, held, mods);
        QApplication::sendEvent(&f, &e);
    }
    static void Move(TChildForm& f, QPoint p) { Mouse(f, QEvent::MouseMove, Qt::NoButton, p); }
    static void Click(TChildForm& f, Qt::MouseButton b, QPoint p)
    {
        Mouse(f, QEvent::MouseButtonPress, b, p);
        Mouse(f, QEvent::MouseButtonRelease, b, p);
    }
    static void Key(TChildForm& f, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
    {
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(&f, &e);
    }
    static Rgb PixelAt(const QImage& img, int x, int y)
    {
        // The alpha channel is dropped so pixels compare directly with the Colour constants.
        const QRgb c = img.pixel(x, y);
        return Rgb{static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
                   static_cast<std::uint8_t>(qBlue(c))};
    }
};

// A test command: a left click (raw point) anchors a line band; right clicks are accepted.
constexpr CommandId kBandCommand = 0x0F01;
// At step 0 the command sets its prompt, pick mask and input flags, then moves to step 1. After
// that, each raw point starts a line band from the input point. Every other event, right clicks
// included, is accepted and ignored.
void BandCommand(DrawingWindow& w, int event)
{
    if (w.CommandStep == 0) {
        SetPrompt(w, "始点を入力して下さい。");
        SetPickMask(w, PickRawPoint);
        SetInputFlags(w, InputPair | InputRightClick);
        w.CommandStep = 1;
        return;
    }
    if (event == EventRawPoint) DragLine(w, 9, w.InputX, w.InputY);
}

TEST_F(ChildFormTest, CreationTakesTheSettingsAndAddedElementsAppearAtOnce)
{
    Settings().Grid = 5;
    Settings().ShowGrid = 1;
    Settings().Scale = 2;
    auto form = NewForm(640, 480);
    DrawingWindow& w = form->Window();
    EXPECT_EQ(w.GridPitch, 5);
    EXPECT_EQ(w.ShowGrid, 1);
    EXPECT_EQ(w.ViewScale, 2);
    // The centre is half the client size: 640 / 2 = 320 and 480 / 2 = 240.
    EXPECT_EQ(w.CentreX, 320);
    EXPECT_EQ(w.CentreY, 240);
    EXPECT_EQ(form->Picture().size(), QSize(640, 480));
    EXPECT_GE(TChildForm::FormCount(), 1);
    form->FormActivate();
    EXPECT_EQ(TChildForm::ActiveForm(), form.get());

    // An element added with its draw flag is in the picture before any redraw.
    const EntitySlot s = AddLine(w, true, -10, 3, 10, 3);
    ASSERT_GE(s, 0);
    EXPECT_TRUE(w.EntityStates[static_cast<std::size_t>(s)] & StateShown);
    const ScreenPoint mid = WorldToScreen(w, 1.1, 3);
    EXPECT_EQ(PixelAt(form->Picture(), static_cast<int>(mid.x), static_cast<int>(mid.y)), Colour::Black);
    // And the widget shows its picture.
    const QImage shown = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(PixelAt(shown, static_cast<int>(mid.x), static_cast<int>(mid.y)), Colour::Black);
}

TEST_F(ChildFormTest, ZoomWindowDuringALineBandGivesTheLineBandBack)
{
    program.registrations.Command(kBandCommand, &BandCommand);
    for (int screenColor : {0, 1}) {
        SCOPED_TRACE(screenColor);
        Settings().ScreenColor = screenColor;
        auto form = NewForm();
        DrawingWindow& w = form->Window();
        AddLine(w, true, -40, -30, 40, 30);
        StartCommand(w, kBandCommand);
        // A snapshot of the line with no band, for telling when band pixels are present.
        const QImage clean = form->Picture().copy();

        Click(*form, Qt::LeftButton, {300, 300});
        Move(*form, {420, 250});
        ASSERT_EQ(w.DragKind, DragKindLine);
        EXPECT_NE(form->Picture(), clean);

        // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier.
        Key(*form, Qt::Key_Backtab, Qt::ShiftModifier); // Shift+Tab: box zoom
        EXPECT_EQ(w.InterruptId, InterruptBoxZoom);
        EXPECT_EQ(form->Picture(), clean); // the line band is gone
        // The erased band's kind is kept so it can come back once the interrupting zoom ends.
        EXPECT_EQ(w.SuspendedDragKind, DragKindLine);

        // Two right clicks pick the corners (200, 150) and (600, 450); the move between them draws
        // the zoom box.
        Move(*form, {200, 150});
        Click(*form, Qt::RightButton, {200, 150});
        Move(*form, {600, 450});
        EXPECT_NE(form->Picture(), clean); // the zoom box
        Click(*form, Qt::RightButton, {600, 450});
        EXPECT_EQ(w.InterruptId, 0);
        // A 400 by 300 box in an 800 by 600 client area zooms about 2×. Grid snapping moves the
        // corners, so only more than 1.5 is required.
        EXPECT_GT(w.ViewScale, 1.5); // the corners are grid-snapped cursor points

        // The line band is back at the current point, itself and nothing else.
        EXPECT_EQ(w.DragKind, DragKindLine);
        // A full redraw matches the resumed picture, so the band was drawn exactly once and not
        // doubled.
        const QImage resumed = form->Picture().copy();
        form->RedrawPage(false);
        EXPECT_EQ(form->Picture(), resumed);
        // EndDrag erases the band. Clearing DragKind and redrawing then gives the same picture,
        // which shows that EndDrag removed the band and nothing else.
        EndDrag(w);
        const QImage withoutBand = form->Picture().copy();
        EXPECT_NE(withoutBand, resumed);
        w.DragKind = 0;
        form->RedrawPage(false);
        EXPECT_EQ(form->Picture(), withoutBand);
        EXPECT_EQ(w.Prompt, "始点を入力して下さい。");
    }
}

// A milling service that draws the tool outline as the real one does: two end circles and the
// two sides.
struct FakeMilling final : MillingServices {
    CommandHandler FindCommand(std::uint16_t) const override { return nullptr; }
    // The sweep is built from circles of radius r at both ends and two lines offset by ±r in y.
    // The sides are correct only for a mostly horizontal stroke, which is all this test uses.
    void DrawToolSweep(DrawingWindow& w, double x1, double y1, double x2, double y2, double r) override
    {
        DrawCircle(w, x1, y1, r);
        DrawCircle(w, x2, y2, r);
        DrawLine(w, x1, y1 + r, x2, y2 + r);
        DrawLine(w, x1, y1 - r, x2, y2 - r);
    }
    double ToolDiameter() const override { return 6; }
    void UndoMillOperation(DrawingWindow&) override {}
    std::uint8_t ToolType(int) const override { return 0; }
    std::string ToolDisplayName(int) const override { return {}; }
    std::string ProcessName(int) const override { return {}; }
};

TEST_F(ChildFormTest, ToolStrokeBandIsMagentaAndLeavesNoTrace)
{
    FakeMilling milling;
    // Registers the fake so the tool stroke band draws through it.
    program.registrations.Neighbour(&NeighbourServices::milling, static_cast<MillingServices*>(&milling));
    for (int screenColor : {0, 1}) {
        Settings().ScreenColor = screenColor;
        auto form = NewForm(300, 200);
        DrawingWindow& w = form->Window();
        AddCircle(w, true, 0, 0, 10);
        const QImage clean = form->Picture().copy();
        DragToolStroke(w, 9, -20, 0);
        w.InputX = 20;
        w.InputY = 5;
        MoveDrag(w);
        const QImage once = form->Picture().copy();
        // A second move to the same input point redraws the same band. The identical picture shows
        // that the old band was removed first, with nothing building up.
        MoveDrag(w);
        EXPECT_EQ(form->Picture(), once);
        // With r = 3, the upper side runs from (-20, 3) to (20, 8). At x = 10 its y is 3 + 5 · 30
        // / 40 = 6.75.
        const ScreenPoint side = WorldToScreen(w, 10, 6.75); // on the upper side of the sweep
        bool magenta = false;
        // Three rows are searched because rounding on a sloped line can put the pixel one row off.
        for (int dy = -1; dy <= 1; ++dy)
            magenta |= PixelAt(once, static_cast<int>(side.x), static_cast<int>(side.y) + dy) == Colour::Magenta;
        EXPECT_TRUE(magenta);
        EndDrag(w);
        // Ending the drag must restore the clean picture exactly on both backgrounds.
        EXPECT_EQ(form->Picture(), clean) << screenColor;
    }
}

TEST_F(ChildFormTest, WheelZoomsTheActiveWindowAboutTheCursor)
{
    auto form = NewForm();
    DrawingWindow& w = form->Window();
    auto wheel = [&](QPoint p, int delta) {
        QWheelEvent e(QPointF(p), QPointF(form->mapToGlobal(p)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form.get(), &e);
    };
    TChildForm other;
    // While another form is active, the wheel only beeps.
    other.FormActivate(); // another window is the active one
    wheel({100, 100}, 120);
    EXPECT_EQ(user.beeps, 1);
    EXPECT_EQ(w.ViewScale, 1.0);

    form->FormActivate();
    // x = 900 lies beyond the 800-pixel width, so this event is ignored.
    wheel({900, 100}, 120); // outside the client area
    EXPECT_EQ(w.ViewScale, 1.0);
    const WorldPoint before = ScreenToWorld(w, 100, 100);
    // Wheel deltas add up: 60 + 60 = 120 makes one notch, which doubles the scale. The -120 below
    // halves it again.
    wheel({100, 100}, 60); // half a notch: gathered
    EXPECT_EQ(w.ViewScale, 1.0);
    wheel({100, 100}, 60);
    EXPECT_EQ(w.ViewScale, 2.0);
    // The world point that was under the cursor stays within 1.5 pixels of the cursor after
    // zooming.
    const ScreenPoint after = WorldToScreen(w, before.x, before.y);
    EXPECT_NEAR(after.x, 100, 1.5);
    EXPECT_NEAR(after.y, 100, 1.5);
    wheel({100, 100}, -120);
    EXPECT_EQ(w.ViewScale, 1.0);
}

TEST_F(ChildFormTest, CloseQueryKeepsModifiedAndBusyWindows)
{
    auto form = NewForm();
    bool closed = false, last = false;
    // The signal passes the form and whether it was the last one open.
    QObject::connect(form.get(), &TChildForm::closed, [&](TChildForm*, bool l) {
        closed = true;
        last = l;
    });
    form->SetCaption("/data/PART.DG4");
    EXPECT_EQ(form->windowTitle(), "/data/PART.DG4");
    form->SetModified(true);
    // A modified window asks before closing; Cancel keeps it open.
    user.answers.push_back(MsgResult::Cancel);
    EXPECT_FALSE(form->close());
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text, "/data/PART.DG4\n編集されていますが、破棄しますか。");
    EXPECT_EQ(user.messages[0].icon, MsgIcon::Question);

    // While CAM runs, close is refused with a message and no question.
    CamState().CamMode = 1;
    EXPECT_FALSE(form->close());
    EXPECT_EQ(user.messages.back().text, "ＣＡＭ実行中です。");
    EXPECT_EQ(user.messages.back().caption, Settings().MessageCaption);
    CamState().CamMode = 0;
    EXPECT_FALSE(closed);

    const int open = TChildForm::FormCount();
    // Ok discards the edits and lets the close go ahead.
    user.answers.push_back(MsgResult::Ok);
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(closed);
    // last is true only when this form was the only one open.
    EXPECT_EQ(last, open == 1);
    EXPECT_EQ(TChildForm::FormCount(), open - 1);
}

// Writes a small title block: a frame inset 10 mm and a name box in the lower right corner.
void WriteTitleFrame(const std::filesystem::path& path)
{
    // The file starts with ten magic bytes, then a zero byte, then the element records.
    std::vector<std::uint8_t> b(TitleFrameMagicV4, TitleFrameMagicV4 + 10);
    b.push_back(0);
    // Writes any value little-endian, using exactly its own size in bytes.
    auto put = [&](auto v) {
        std::uint8_t raw[sizeof(v)];
        StoreLittleEndian(raw, v);
        b.insert(b.end(), raw, raw + sizeof(v));
    };
    // A line record is its header followed by four doubles.
    auto line = [&](double x1, double y1, double x2, double y2, unsigned lineType) {
        put(MakeHeader(KindLine, 0, lineType, 0, false));
        for (double v : {x1, y1, x2, y2}) put(v);
    };
    // The border is inset 10 mm on a 420 by 297 sheet, giving corners 10 and 410 by 10 and 287,
    // drawn with line type 5.
    line(10, 10, 410, 10, 5);
    line(410, 10, 410, 287, 5);
    line(410, 287, 10, 287, 5);
    line(10, 287, 10, 10, 5);
    line(290, 10, 290, 40, 0);
    line(290, 40, 410, 40, 0);
    // The note record holds four floats, an int32 of 0, then a length byte that counts the
    // terminator, the text, and the terminating zero.
    put(MakeHeader(KindNote, 0, 0, 0, false));
    for (float v : {300.f, 20.f, 0.f, 7.f}) put(v);
    put(std::int32_t{0});
    const std::string text = "ZRCAD A3";
    b.push_back(static_cast<std::uint8_t>(text.size() + 1));
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

TEST_F(ChildFormTest, RendersAnA3SheetOnBothBackgrounds)
{
    WriteTitleFrame(home.Root() / "TITLE" / "A3.WK4");
    for (int screenColor : {0, 1}) {
        SCOPED_TRACE(screenColor);
        Settings().ScreenColor = screenColor;
        Settings().ShowGrid = 1;
        Settings().Grid = 10;
        auto form = NewForm(1000, 720);
        DrawingWindow& w = form->Window();
        PageRecord& page = w.Pages[0];
        page.paper = 3; // A3 landscape
        page.frameName = AddString(w, "A3.WK4");
        // A plate with a bore, rounded corners and its dimensions.
        AddLine(w, false, 60, 60, 260, 60);
        AddLine(w, false, 280, 80, 280, 200);
        AddLine(w, false, 260, 220, 60, 220);
        AddLine(w, false, 40, 200, 40, 80);
        const double pi = std::numbers::pi;
        AddArc(w, false, 260, 80, 20, 1.5 * pi, 2 * pi);
        AddArc(w, false, 260, 200, 20, 0, 0.5 * pi);
        AddArc(w, false, 60, 200, 20, 0.5 * pi, pi);
        AddArc(w, false, 60, 80, 20, pi, 1.5 * pi);
        AddCircle(w, false, 160, 140, 30);
        EntityBody dim;
        // The first dimension's text is 240, matching the plate width 280 - 40 = 240.
        for (auto [off, v] : {std::pair{0, 160.f}, {4, 240.f}, {8, 40.f}, {12, 200.f}, {16, 280.f}, {20, 200.f},
                              {24, 0.f}, {28, 1.f}})
            SetBodyFloat(dim, off, v);
        SetBodyInt32(dim, 40, AddString(w, "240"));
        for (int off : {44, 48}) SetBodyInt32(dim, off, -1);
        const EntitySlot width = AddDimension(w, KindLinearDim, false, dim);
        // The same body is reused: only the fields set here change, so the -1 values at 44 and 48
        // carry over. Its text 120 matches the height 200 - 80.
        SetBodyFloat(dim, 0, 320.f);
        SetBodyFloat(dim, 4, 140.f);
        SetBodyFloat(dim, 8, 280.f);
        SetBodyFloat(dim, 12, 80.f);
        SetBodyFloat(dim, 16, 280.f);
        SetBodyFloat(dim, 20, 200.f);
        SetBodyFloat(dim, 24, 1.f);
        SetBodyFloat(dim, 28, 0.f);
        SetBodyInt32(dim, 40, AddString(w, "120"));
        const EntitySlot height = AddDimension(w, KindLinearDim, false, dim);
        FitView(w, 0);
        form->RedrawPage(true);

        const QImage shot = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const std::string name = screenColor ? "sheet-dark.png" : "sheet-light.png";
        // Saving into the shot folder must succeed; the image is checked below either way.
        EXPECT_TRUE(shot.save(QString::fromStdString((ShotFolder() / name).string())));

        auto at = [&](double x, double y) {
            const ScreenPoint p = WorldToScreen(w, x, y);
            return PixelAt(shot, static_cast<int>(p.x), static_cast<int>(p.y));
        };
        // Anywhere within two pixels of a world point.
        auto near = [&](double x, double y, Rgb colour) {
            const ScreenPoint p = WorldToScreen(w, x, y);
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    if (PixelAt(shot, static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy) == colour) return true;
            return false;
        };
        const Rgb geometry = screenColor ? Colour::Cyan : Colour::Black;
        const Rgb annotation = screenColor ? Colour::White : Colour::Blue;
        EXPECT_EQ(at(160.3, 60), geometry);                     // a line
        // A point at 225° on the arc centred at (60, 80) with radius 20; that arc spans π to 1.5π.
        EXPECT_TRUE(near(60 - 20 * std::sqrt(0.5), 80 - 20 * std::sqrt(0.5), geometry)); // an arc
        EXPECT_TRUE(near(190, 140, geometry));                  // the bore
        EXPECT_TRUE(near(410.2, 150.3, Colour::Purple));        // the title frame's thick border
        // The paper edge is accepted at either of two x positions.
        EXPECT_TRUE(near(421.25, 100, Colour::Purple) || near(420, 100, Colour::Purple)); // the paper
        EXPECT_TRUE(near(350, 250, GridColour()));               // a grid dot
        // (355, 255) lies midway between grid dots at pitch 10, so it must show the background
        // colour.
        EXPECT_EQ(at(355, 255), BackgroundColour());             // between the dots
        EXPECT_TRUE(w.EntityStates[static_cast<std::size_t>(width)] & StateShown);
        EXPECT_TRUE(w.EntityStates[static_cast<std::size_t>(height)] & StateShown);
        int dimensionInk = 0;
        // Counts annotation-coloured pixels over the whole shot. More than 100 of them show that
        // the dimensions were actually drawn.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) dimensionInk += PixelAt(shot, x, y) == annotation;
        EXPECT_GT(dimensionInk, 100);
    }
}

} // namespace

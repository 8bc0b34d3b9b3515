// The view and the pages of the drawing window: an exact view, the fitted view, redraws, the
// current page and the shown pages, the local origin.
#include "engine/CommandEngine.h"
#include "engine/ViewCommands.h"
#include "model/Pages.h"
#include "tools/replay/DirectiveGroups.h"
#include "tools/replay/Directives.h"
#include "tools/replay/ScriptWords.h"
#include "view/DrawingView.h"
#include "view/Transforms.h"

#include <cmath>

namespace {

// (X, Y) drawn at the centre pixel at scale S.
void View(DirectiveCall& c)
{
    c.Expect(3);
    const double x = c.Real(0), y = c.Real(1), scale = c.Real(2);
    if (!(scale >= MinViewScale && scale <= MaxViewScale)) throw ScriptError("view: the scale must lie within 0.00001 .. 10000");
    const double k = scale * PixelsPerMillimetre;
    const double ox = -std::round(x * k), oy = std::round(y * k); // halves away from zero
    if (!(std::fabs(ox) <= MaxPixelOrigin && std::fabs(oy) <= MaxPixelOrigin))
        throw ScriptError("view: the point lies beyond any pixel origin");
    DrawingWindow& w = c.window;
    w.ViewScale = scale;
    w.OriginX = static_cast<std::int64_t>(ox);
    w.OriginY = static_cast<std::int64_t>(oy);
    c.session.Redraw();
}

void Fit(DirectiveCall& c)
{
    c.Expect(0);
    FitView(c.window, 1);
    c.session.Redraw();
}

void Redraw(DirectiveCall& c)
{
    c.Expect(0);
    c.session.Redraw();
}

int PageNumber(const DirectiveCall& c, std::size_t i) { return static_cast<int>(c.IntegerIn(i, 0, 255, "page")); }

// Page N becomes current: a fresh page when it is not used, else shown again; the view and the
// undo journal stay, the command starts again.
void Page(DirectiveCall& c)
{
    c.Expect(1);
    const int n = PageNumber(c, 0);
    DrawingWindow& w = c.window;
    if (!w.PageUsed[static_cast<std::size_t>(n)]) {
        InitPage(w, n);
    } else {
        w.CurrentPage = n;
        w.PageShown[static_cast<std::size_t>(n)] = 1;
    }
    StartCommand(w, RestartCommandId);
    c.session.Redraw();
}

void Show(DirectiveCall& c)
{
    c.Expect(2);
    const int n = PageNumber(c, 0);
    const std::string& state = c.Word(1);
    if (state != "on" && state != "off") throw ScriptError("show: on or off expected, not " + state);
    c.window.PageShown[static_cast<std::size_t>(n)] = state == "on" ? 1 : 0;
    c.session.Redraw();
}

// A local origin in force at (X, Y) with the local-coordinate button down, or none.
void Local(DirectiveCall& c)
{
    DrawingWindow& w = c.window;
    if (c.Count() == 1 && c.Word(0) == "off") {
        w.LocalOriginOn = 0;
        w.LocalOriginX = w.LocalOriginY = 0.0;
        c.session.Screen().pressed.erase(MainButton::LocalPosBtn);
    } else {
        c.Expect(2);
        w.LocalOriginX = c.Real(0);
        w.LocalOriginY = c.Real(1);
        w.LocalOriginOn = 1;
        c.session.Screen().pressed.insert(MainButton::LocalPosBtn);
    }
    c.session.Redraw();
}

} // namespace

void RegisterViewDirectives()
{
    AddDirective("view", &View);
    AddDirective("fit", &Fit);
    AddDirective("redraw", &Redraw);
    AddDirective("page", &Page);
    AddDirective("show", &Show);
    AddDirective("local", &Local);
}

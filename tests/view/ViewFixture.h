#pragma once
// A drawing window's view for drawer and picking tests: 800 x 600 pixels at scale 1, origin 0,
// page 0 current and shown, a recording canvas, scripted user services (beeps) and a pick flash
// that records its waits instead of sleeping.
#include "core/Settings.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/Pages.h"
#include "platform/base/RecordingCanvas.h"
#include "tests/support/ScriptedServices.h"
#include "view/DrawingView.h"
#include "view/Transforms.h"

#include <vector>

struct ViewFixture {
    ScopedServices scoped;
    ScriptedServices& services = scoped.services;
    bool settingsReset = (ResetSettings(), true);
    DrawingView view{1000, 299};
    RecordingCanvas canvas{800, 600};
    std::vector<int> waits;

    ViewFixture()
    {
        view.canvas = &canvas;
        SetClientSize(view, 800, 600);
        view.ViewScale = 1.0;
        view.OriginX = view.OriginY = 0;
        InitPage(view, 0);
        view.FlashWait = [this](int ms) { waits.push_back(ms); };
    }

    // Marks a slot as drawn visibly, as the page redraw would.
    EntitySlot Shown(EntitySlot slot)
    {
        view.EntityStates[static_cast<std::size_t>(slot)] |= StateShown;
        return slot;
    }
    EntitySlot Line(double x1, double y1, double x2, double y2) { return Shown(AddLine(view, false, x1, y1, x2, y2)); }
    EntitySlot Circle(double cx, double cy, double r) { return Shown(AddCircle(view, false, cx, cy, r)); }
    EntitySlot Arc(double cx, double cy, double r, double s, double e) { return Shown(AddArc(view, false, cx, cy, r, s, e)); }
    EntitySlot Point(double x, double y) { return Shown(AddPoint(view, false, x, y)); }
    // Appends a raw slot (kinds the add functions do not make, chains).
    EntitySlot Raw(EntityHeader header, const EntityBody& body) { return Shown(AppendSlot(view, header, body)); }
};

#pragma once
// Shared by the benchmarks: a large drawing of mixed kinds as a user's real work holds it (lines,
// arcs, circles, curves as chains of slots, linear and radius dimensions with value and tolerance
// texts, notes and leader notes) and a temporary folder that is removed afterwards. The canvas that
// only counts what it is asked to draw is tests/support/CountingCanvas.h.
#include "core/Settings.h"
#include "model/AddEntity.h"
#include "model/EntityStore.h"
#include "model/Pages.h"
#include "model/StringTable.h"
#include "tests/support/CountingCanvas.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace bench {

// A fresh folder below the system's temporary folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "zrcad-bench-XXXXXX").string();
        if (!mkdtemp(templ.data())) std::abort();
        path_ = templ;
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Elements in one repeating cell of the mixed drawing, and texts it uses (five per cell on
// average: 250,000 for a million elements, within the 299,998 texts of that capacity).
inline constexpr int MixedCellSlots = 20;

// Appends one curve of `points` points starting at (x, y) as a chain of slots of up to 8 points.
inline void AppendCurve(DrawingModel& m, double x, double y, int points)
{
    int done = 0;
    while (done < points) {
        const int n = std::min(points - done, CurveSlotPoints);
        EntityHeader h = MakeHeader(KindCurve, static_cast<std::uint8_t>(m.CurrentPage), 0, 0, false);
        SetHeaderCount(h, static_cast<unsigned>(n));
        SetHeaderChain(h, done + n < points ? 1u : 0u);
        EntityBody b;
        for (int i = 0; i < n; ++i) {
            const double t = done + i;
            SetBodyFloat(b, 4 * i, static_cast<float>(x + t * 0.4));
            SetBodyFloat(b, 32 + 4 * i, static_cast<float>(y + 2.0 * ((done + i) % 3)));
        }
        AppendSlot(m, h, b, StateShown);
        done += n;
    }
}

// Fills the drawing with `elements` slots on page 0, cell after cell on a grid of 10 mm cells
// 1000 cells wide (a million elements cover about 10 m x 0.5 m). Every cell holds six lines, two
// arcs, two circles, two curves of three slots (21 points each), a linear dimension (every other
// one with upper and lower tolerances), a radius dimension, a note and a leader note.
inline void FillMixedDrawing(DrawingModel& m, std::int32_t elements)
{
    InitPage(m, 0);
    for (std::int32_t cell = 0; m.EntityCount + MixedCellSlots <= elements; ++cell) {
        const double x = (cell % 1000) * 10.0, y = (cell / 1000) * 10.0;
        for (int i = 0; i < 6; ++i) AddLine(m, false, x, y + i, x + 8.0, y + i + 0.5);
        AddArc(m, false, x + 5, y + 5, 3.0, 0.25, 2.5);
        AddArc(m, false, x + 5, y + 5, 4.0, 3.5, 6.0);
        AddCircle(m, false, x + 2, y + 2, 1.0);
        AddCircle(m, false, x + 7, y + 7, 1.5);
        AppendCurve(m, x, y + 1, 21);
        AppendCurve(m, x, y + 4, 21);

        EntityBody lin; // a horizontal dimension of 8 mm
        SetBodyFloat(lin, 0, static_cast<float>(x + 4));
        SetBodyFloat(lin, 4, static_cast<float>(y + 9));
        SetBodyFloat(lin, 8, static_cast<float>(x));
        SetBodyFloat(lin, 12, static_cast<float>(y));
        SetBodyFloat(lin, 16, static_cast<float>(x + 8));
        SetBodyFloat(lin, 20, static_cast<float>(y));
        SetBodyFloat(lin, 24, 0.0f);
        SetBodyFloat(lin, 28, 1.0f);
        SetBodyDouble(lin, 32, 8.0);
        SetBodyInt32(lin, 40, AddString(m, "8." + std::to_string(cell % 100)));
        const bool tolerances = cell % 2 == 0;
        SetBodyInt32(lin, 44, tolerances ? AddString(m, "+0.02") : -1);
        SetBodyInt32(lin, 48, tolerances ? AddString(m, "-0.01") : -1);
        AddDimension(m, KindLinearDim, false, lin);

        EntityBody rad; // R3 of the first arc
        SetBodyFloat(rad, 0, static_cast<float>(x + 8));
        SetBodyFloat(rad, 4, static_cast<float>(y + 8));
        SetBodyFloat(rad, 8, static_cast<float>(x + 5));
        SetBodyFloat(rad, 12, static_cast<float>(y + 5));
        SetBodyFloat(rad, 16, 3.0f);
        SetBodyDouble(rad, 24, 3.0);
        SetBodyInt32(rad, 32, AddString(m, "R3"));
        SetBodyInt32(rad, 36, -1);
        SetBodyInt32(rad, 40, -1);
        AddDimension(m, KindRadiusDim, false, rad);

        EntityBody note; // "φ20 H7 通し" and a cell number, Shift-JIS
        SetBodyFloat(note, 0, static_cast<float>(x + 1));
        SetBodyFloat(note, 4, static_cast<float>(y + 3));
        SetBodyFloat(note, 8, 0.0f);
        SetBodyFloat(note, 12, 2.5f);
        SetBodyInt32(note, 16, AddString(m, "\x83\xd3" "20 H7 \x92\xca\x82\xb5 No." + std::to_string(cell)));
        AddNote(m, KindNote, false, note);

        EntityBody leader;
        SetBodyFloat(leader, 0, static_cast<float>(x + 6));
        SetBodyFloat(leader, 4, static_cast<float>(y + 6));
        SetBodyFloat(leader, 8, static_cast<float>(x + 5));
        SetBodyFloat(leader, 12, static_cast<float>(y + 5));
        SetBodyInt32(leader, 16, AddString(m, "C0.5"));
        AddNote(m, KindLeaderNote, false, leader);
    }
    for (EntitySlot s = 0; s < m.EntityCount; ++s) m.EntityStates[static_cast<std::size_t>(s)] |= StateShown;
}

} // namespace bench

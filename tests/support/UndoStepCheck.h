#pragma once
// Whether one event's undo step gives back the drawing as it was before the event. Before a
// replayed line, Before keeps the drawing's file bytes and the journal's counters; After, when the
// line closed undo groups, requires that it closed one, takes that group's records back from the
// drawing (newest first, as an undo does), compares the file bytes with those kept, and puts the
// drawing back as the line left it. An undo step that leaves part of an action standing (a fillet's
// arc over the corner its trimmed lines meet again) gives a drawing that never was, and fails here.
// Drawings of many elements are not checked: the file bytes would be made for every line.
#include "model/DrawingFile.h"
#include "model/EntityStore.h"
#include "model/UndoJournal.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

class UndoStepCheck {
public:
    static constexpr std::int32_t kMostElements = 3000;

    void Before(const DrawingModel& w)
    {
        window_ = &w;
        journal_ = UndoJournal();
        checked_ = w.EntityCount <= kMostElements;
        if (checked_) bytes_ = EncodeDrawing(w);
    }

    void After(DrawingModel& w, std::string_view line)
    {
        if (!checked_ || &w != window_) return;
        const UndoJournalState now = UndoJournal();
        if (now.UndoGroupNo <= journal_.UndoGroupNo || now.UndoCount < journal_.UndoCount) return; // none, or emptied
        if (now.UndoGroupNo != journal_.UndoGroupNo + 1) {
            ADD_FAILURE() << "one event made " << now.UndoGroupNo - journal_.UndoGroupNo << " undo steps: " << line;
            return;
        }
        std::vector<UndoRecord> records;
        for (std::int32_t n = journal_.UndoCount; n < now.UndoCount; ++n) {
            UndoRecord r;
            if (!ReadJournalRecord(false, n, r)) return; // the journal cannot be read: nothing to judge
            records.push_back(r);
        }
        const std::size_t count = static_cast<std::size_t>(w.EntityCount);
        const std::vector<EntityHeader> headers(w.EntityHeaders.begin(), w.EntityHeaders.begin() + count);
        const std::vector<EntityBody> bodies(w.EntityBodies.begin(), w.EntityBodies.begin() + count);
        const std::vector<EntityState> states(w.EntityStates.begin(), w.EntityStates.begin() + count);
        for (auto r = records.rbegin(); r != records.rend(); ++r) TakeBack(w, *r);
        const bool same = EncodeDrawing(w) == bytes_;
        std::copy(headers.begin(), headers.end(), w.EntityHeaders.begin());
        std::copy(bodies.begin(), bodies.end(), w.EntityBodies.begin());
        std::copy(states.begin(), states.end(), w.EntityStates.begin());
        EXPECT_TRUE(same) << "the undo step of this event does not give the drawing before it: " << line;
    }

private:
    static void TakeBack(DrawingModel& w, const UndoRecord& r)
    {
        if (r.slot < 0 || r.slot >= w.EntityCount) return;
        const auto s = static_cast<std::size_t>(r.slot);
        const auto deleted = [&](bool on) {
            if (IsChainKind(HeaderKind(w.EntityHeaders[s])))
                SetChainDeleted(w, r.slot, on);
            else
                SetDeleted(w, r.slot, on);
        };
        switch (r.code % 10) {
        case 0: deleted(true); break;
        case 1: deleted(false); break;
        default:
            w.EntityHeaders[s] = r.header;
            w.EntityBodies[s] = r.body;
        }
    }

    const DrawingModel* window_ = nullptr;
    UndoJournalState journal_;
    bool checked_ = false;
    std::string bytes_;
};

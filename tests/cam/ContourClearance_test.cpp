// The edges drawn beside a traced outline, which a tool working along it keeps clear of.
#include "cam/ContourClearance.h"

#include "model/EntityStore.h"
#include "tests/drafting/ContourTestSupport.h"
#include "tests/support/ReplayFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ContourClearance, EdgesDrawnBesideATracedOutline)
{
    ReplayFixture r;
    r.Run("view 0 0 1\n"
          "add line 0 0 10 0\n"                             // 0: picked
          "add line 10 0 10 10\n"                           // 1: taken by the trace
          "add arc 0 0 5 0 1\n"                             // 2: an edge
          "add circle 20 20 3\n"                            // 3: an edge, in two halves
          "set CurrentLineType 1\nadd line 0 1 1 1\n"       // 4: dashed, an edge
          "set CurrentLineType 2\nadd line 0 2 1 2\n"       // 5: dotted, an edge
          "set CurrentLineType 3\nadd line 0 3 1 3\n"       // 6: a centre line
          "set CurrentLineType 4\nadd line 0 4 1 4\n"       // 7: an imaginary line
          "set CurrentLineType 5\nadd line 0 5 1 5\n"       // 8: thick, an edge
          "set CurrentLineType 6\nadd line 0 6 1 6\n"       // 9: a construction line
          "set CurrentLineType 0\nadd line 0 7 0.005 7\n"   // 10: shorter than a foldable record
          "add line 0 8 1 8\nadd line 0 9 1 9\n"            // 11: deleted, 12: on another page
          "add point 0 10\n"                               // 13: no edge
          "add line 10 5 10 0\n");                         // 14: a piece of the traced line
    DrawingWindow& w = r.W();
    w.EntityStates[11] |= StateDeleted;
    SetHeaderPage(w.EntityHeaders[12], 1);
    const std::vector<ContourRecord> taken{Line(10, 0, 10, 10, 1)};
    std::vector<int> found;
    for (const ContourRecord& e : DrawnEdgesBeside(w, 0, taken)) found.push_back(e.entity);
    EXPECT_EQ(found, (std::vector<int>{2, 3, 3, 4, 5, 8}));
    EXPECT_TRUE(DrawnEdgesBeside(w, 99, {}).empty()); // no such slot
}

} // namespace

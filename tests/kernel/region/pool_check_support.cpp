// Linked into every region-kernel test program: after each test every kernel pool must have its
// blocks back (live counter 0), and the process-wide tolerances and the gap factor are put back
// to their initial values so that no test leaks its settings into the next.
#include <gtest/gtest.h>

#include "kernel/curve/ArcGeometry.h"
#include "kernel/curve/CurveRecord.h"
#include "kernel/curve/LineGeometry.h"
#include "kernel/curve/Tolerance.h"
#include "kernel/region/LoopLinks.h"
#include "kernel/region/RegionRecords.h"

namespace {

class PoolCheck : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        struct {
            const char* name;
            ObjectPool* pool;
        } pools[] = {{"curve", &CurvePool}, {"arc", &ArcPool},       {"line", &LinePool}, {"edge", &EdgePool},
                     {"loop", &LoopPool},   {"region", &RegionPool}, {"link", &LinkPool}};
        for (auto& p : pools) {
            if (p.pool->live != 0) {
                ADD_FAILURE() << p.name << " pool has " << p.pool->live << " live blocks after the test";
                p.pool->live = 0;
            }
        }
        KernelEps = 1e-11;
        KernelTol = 1e-12;
        KernelFineTol = 1e-14;
        GapFactor = 100.0;
    }
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new PoolCheck);
    return true;
}();

} // namespace

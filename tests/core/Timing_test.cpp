#include "core/Timing.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(Timing, BusyWaitWaitsAtLeastTheTimeWithoutKeepingTheProcessorBusy)
{
    EXPECT_LT(BusyWait(0), 1000u);
    const std::clock_t cpuBefore = std::clock();
    EXPECT_GE(BusyWait(60), 60u);
    // A sleeping thread uses next to no processor time; a spinning one would use all 60 ms.
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    EXPECT_LT(cpuMs, 30.0);
}

} // namespace

#include "core/Timing.h"

#include <chrono>
#include <thread>

std::uint32_t BusyWait(std::uint32_t ms)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::milliseconds(ms);
    // sleep_until may wake early on a signal: sleep again until the time has come.
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) std::this_thread::sleep_until(end);
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

/*
 * Counts the cores once, in a static initializer that runs only on the first call, and returns
 * that cached count afterwards.
 */
#include "platform/base/UsableCores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

int UsableCores()
{
    static const int cores = [] {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) return CPU_COUNT(&allowed);
        // hardware_concurrency may report 0, hence the floor of 1.
        return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    }();
    return cores;
}

/*
 * Throttles calls to the installed pump to one per 20 ms, and counts nested scopes so
 * PumpingEvents reports whether any is active.
 */
#include "platform/base/EventPump.h"

#include <chrono>

namespace {
EventPumpFunction g_pump = nullptr;
std::chrono::steady_clock::time_point g_last{};
constexpr auto kPumpInterval = std::chrono::milliseconds(20);
int g_pumping = 0;
} // namespace

PumpingScope::PumpingScope() { ++g_pumping; }
PumpingScope::~PumpingScope() { --g_pumping; }
bool PumpingEvents() { return g_pumping > 0; }

void SetEventPump(EventPumpFunction pump) { g_pump = pump; }

void PumpEvents()
{
    if (!g_pump) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - g_last < kPumpInterval) return;
    g_last = now;
    // g_last is set before pumping, so a nested PumpEvents from inside the pump returns at once.
    PumpingScope pumping;
    g_pump();
}

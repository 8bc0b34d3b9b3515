#pragma once
// Short waits of the user interface (the flash of a picked element, the splash picture).
#include <cstdint>

// Waits until at least ms milliseconds have passed and returns the milliseconds that did. The
// thread sleeps meanwhile: the processor is not kept busy, and no input is processed.
std::uint32_t BusyWait(std::uint32_t ms);

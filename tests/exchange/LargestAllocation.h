#pragma once
// The largest single block asked of operator new while a watch lives: this test program replaces
// the plain forms of operator new and delete (LargestAllocation_support.cpp) to see it. A reader
// that holds a whole line or a whole text of a file in memory shows up as one large block.
#include <cstddef>

class LargestAllocation {
public:
    LargestAllocation();
    ~LargestAllocation();
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;
    // The largest block so far since the watch began, in bytes.
    std::size_t Bytes() const;
};

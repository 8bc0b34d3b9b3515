#pragma once
// An element body made of single-precision fields written one after another from offset 0 (the
// dimension and note records).
#include "model/EntityStore.h"

#include <initializer_list>

inline EntityBody Floats(std::initializer_list<float> values)
{
    EntityBody b;
    int offset = 0;
    for (float v : values) {
        SetBodyFloat(b, offset, v);
        offset += 4;
    }
    return b;
}

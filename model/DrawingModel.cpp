/*
 * Builds a drawing with capacities N and M, then applies the new-window defaults.
 */
#include "model/DrawingModel.h"

#include "model/Pages.h"

DrawingModel::DrawingModel(std::int32_t elementLimit, std::int32_t stringLimit)
    : ElementLimit(elementLimit), StringLimit(stringLimit)
{
    NewDrawingDefaults(*this);
}

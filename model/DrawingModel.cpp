#include "model/DrawingModel.h"

DrawingModel::DrawingModel(std::int32_t elementLimit, std::int32_t stringLimit)
    : ElementLimit(elementLimit), StringLimit(stringLimit)
{
}

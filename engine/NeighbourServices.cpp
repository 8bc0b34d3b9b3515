#include "engine/NeighbourServices.h"

CamJobState& CamState()
{
    static CamJobState state;
    return state;
}

std::atomic<std::int32_t>& PlotState()
{
    static std::atomic<std::int32_t> state{0};
    return state;
}

NeighbourServices& Neighbours()
{
    static NeighbourServices services;
    return services;
}

/*
 * Function-local statics hold the CAM job state, the plot word and the service table, each built
 * on its first call.
 */
#include "engine/NeighbourServices.h"

CamJobState& CamState()
{
    static CamJobState state;
    return state;
}

DrawingWindow* CamJobWindow()
{
    const CamJobState& job = CamState();
    // JobWindow counts only while CamMode is nonzero.
    return job.CamMode != 0 ? job.JobWindow : nullptr;
}

bool CamJobElsewhere(const DrawingWindow& window)
{
    const DrawingWindow* job = CamJobWindow();
    return job && job != &window;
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

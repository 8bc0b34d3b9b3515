/*
 * A mutex-guarded deque carries requests from the plotter worker to the user-interface thread. The
 * worker pushes requests and wakes the poster, and the user-interface thread takes all of them at
 * once in order.
 */
#include "output/PlotHandOver.h"

#include <deque>
#include <mutex>

namespace {

struct Queue {
    std::mutex lock;
    std::deque<PlotRequest> requests;
};

Queue& TheQueue()
{
    static Queue queue;
    return queue;
}

} // namespace

void PostPlotRequest(PlotRequest request)
{
    {
        Queue& q = TheQueue();
        const std::lock_guard<std::mutex> hold(q.lock);
        q.requests.push_back(std::move(request));
    }
    // The poster is called after the lock is released, so a poster that takes the requests at once
    // cannot deadlock on the mutex.
    if (const std::function<void()>& poster = PlotRequestPoster()) poster();
}

std::vector<PlotRequest> TakePlotRequests()
{
    Queue& q = TheQueue();
    const std::lock_guard<std::mutex> hold(q.lock);
    // Copying and clearing under one lock keeps the order and loses nothing posted meanwhile.
    std::vector<PlotRequest> taken(q.requests.begin(), q.requests.end());
    q.requests.clear();
    return taken;
}

bool PlotRequestsWaiting()
{
    Queue& q = TheQueue();
    const std::lock_guard<std::mutex> hold(q.lock);
    return !q.requests.empty();
}

std::function<void()>& PlotRequestPoster()
{
    static std::function<void()> poster;
    return poster;
}

#include "core/WorkerThreads.h"

#include "platform/base/UsableCores.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// One share-out: pieces 0 .. shared - 1 are taken by whoever comes first, the caller's own piece
// is not among them.
struct SharedPieces {
    void (*run)(void*, int);
    void* context;
    int shared;
    int taken = 0; // under the pool's lock
    std::mutex doneLock;
    std::condition_variable allDone;
    int done = 0; // under doneLock
};

void RunSharedPiece(SharedPieces& job, int piece)
{
    job.run(job.context, piece);
    std::lock_guard<std::mutex> hold(job.doneLock);
    if (++job.done == job.shared) job.allDone.notify_all();
}

class WorkerPool {
public:
    WorkerPool()
    {
        const unsigned wanted = std::min(static_cast<unsigned>(UsableCores()) - 1, MostWorkers);
        workers_.reserve(wanted);
        for (unsigned i = 0; i < wanted; ++i) {
            try {
                workers_.emplace_back([this] { Serve(); });
            } catch (const std::system_error&) {
                break; // the callers do what the missing workers would have done
            }
        }
    }
    ~WorkerPool()
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : workers_) t.join();
    }
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    bool HasWorkers() const { return !workers_.empty(); }

    void Offer(SharedPieces& job)
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            queue_.push_back(&job);
        }
        if (job.shared == 1)
            wake_.notify_one();
        else
            wake_.notify_all();
    }

    // The next piece of the job that nobody has taken, or -1; the job leaves the queue when its
    // last piece is taken.
    int Take(SharedPieces& job)
    {
        std::lock_guard<std::mutex> hold(lock_);
        return TakeLocked(job);
    }

private:
    static constexpr unsigned MostWorkers = 15;

    int TakeLocked(SharedPieces& job)
    {
        if (job.taken >= job.shared) return -1;
        const int piece = job.taken++;
        if (job.taken == job.shared) {
            const auto at = std::find(queue_.begin(), queue_.end(), &job);
            if (at != queue_.end()) queue_.erase(at);
        }
        return piece;
    }

    void Serve()
    {
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            wake_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            SharedPieces& job = *queue_.front();
            const int piece = TakeLocked(job);
            hold.unlock();
            RunSharedPiece(job, piece);
            hold.lock();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<SharedPieces*> queue_; // jobs with pieces nobody has taken yet, oldest first
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

WorkerPool& Workers()
{
    static WorkerPool pool;
    return pool;
}

} // namespace

void RunPiecesOnWorkers(int count, void (*run)(void* context, int piece), void* context) noexcept
{
    if (count <= 0) return;
    WorkerPool& pool = Workers();
    if (count == 1 || !pool.HasWorkers()) {
        for (int i = 0; i < count; ++i) run(context, i);
        return;
    }
    SharedPieces job{run, context, count - 1};
    pool.Offer(job);
    run(context, count - 1);
    for (int piece; (piece = pool.Take(job)) >= 0;) RunSharedPiece(job, piece);
    std::unique_lock<std::mutex> hold(job.doneLock);
    job.allDone.wait(hold, [&job] { return job.done == job.shared; });
}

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
// is not among them. Counted under the pool's lock.
struct SharedPieces {
    void (*run)(void*, int);
    void* context;
    int shared;
    int taken = 0;
    int done = 0;
};

class WorkerPool {
public:
    WorkerPool()
    {
        const unsigned wanted = std::min(static_cast<unsigned>(UsableCores()) - 1, MostWorkers);
        workers_.reserve(wanted);
        for (unsigned i = 0; i < wanted; ++i) {
            try {
                workers_.emplace_back([this] {
                    std::unique_lock<std::mutex> hold(lock_);
                    Serve(hold, nullptr, [this] { return stopping_; });
                });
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
        workerWake_.notify_all();
        for (std::thread& t : workers_) t.join();
    }
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    bool HasWorkers() const { return !workers_.empty(); }

    // Offers the job's pieces, runs the caller's own, then the job's pieces nobody has taken and,
    // while others still run some, pieces of any other job; returns when all of the job's are done.
    void Share(SharedPieces& job, int ownPiece)
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            queue_.push_back(&job);
            if (callersWaiting_ > 0) callerWake_.notify_all();
        }
        for (int i = 0; i < job.shared; ++i) workerWake_.notify_one();
        job.run(job.context, ownPiece);
        std::unique_lock<std::mutex> hold(lock_);
        Serve(hold, &job, [&job] { return job.done == job.shared; });
    }

private:
    static constexpr unsigned MostWorkers = 15;

    // The next piece of the job that nobody has taken; the job leaves the queue when its last
    // piece is taken.
    int Take(SharedPieces& job)
    {
        const int piece = job.taken++;
        if (job.taken == job.shared) queue_.erase(std::find(queue_.begin(), queue_.end(), &job));
        return piece;
    }

    // Runs the pieces of the queued jobs, those of `first` (the caller's) before others, until
    // `finished` holds; sleeps while there are none.
    template <class Finished>
    void Serve(std::unique_lock<std::mutex>& hold, SharedPieces* first, const Finished& finished)
    {
        for (;;) {
            if (finished()) return;
            if (queue_.empty()) {
                if (first) {
                    ++callersWaiting_;
                    callerWake_.wait(hold);
                    --callersWaiting_;
                } else {
                    workerWake_.wait(hold);
                }
                continue;
            }
            SharedPieces& job = first && first->taken < first->shared ? *first : *queue_.front();
            const int piece = Take(job);
            hold.unlock();
            job.run(job.context, piece);
            hold.lock();
            if (++job.done == job.shared && callersWaiting_ > 0) callerWake_.notify_all();
        }
    }

    std::mutex lock_;
    std::condition_variable workerWake_; // new pieces, the end
    std::condition_variable callerWake_; // new pieces, a job done
    int callersWaiting_ = 0;             // on callerWake_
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
    pool.Share(job, count - 1);
}

#include "platform/HandOverQueue.h"

#include "platform/SingleInstance.h"

void HandOverQueue::Listen(SingleInstance& channel)
{
    QObject::connect(&channel, &SingleInstance::FileHandedOver, [this](const QString& path) { Take(path); });
}

void HandOverQueue::Take(const QString& path)
{
    waiting_.push_back(path);
    Drain();
}

void HandOverQueue::OpenWith(Opener open)
{
    open_ = std::move(open);
    Drain();
}

void HandOverQueue::Drain()
{
    if (opening_) return; // the call that is opening one goes on with the rest
    struct Opening {
        bool& flag;
        explicit Opening(bool& f) : flag(f) { flag = true; }
        ~Opening() { flag = false; }
    } opening(opening_);
    while (open_ && !waiting_.empty()) {
        const QString path = waiting_.front();
        waiting_.pop_front();
        const Opener open = open_; // the opener may be replaced while it runs
        open(path);
    }
}

#include "platform/HandOverQueue.h"

#include "platform/SingleInstance.h"
#include "platform/base/EventPump.h"

#include <QApplication>
#include <QTimer>

HandOverQueue::~HandOverQueue() = default;

bool HandOverQueue::AtTopLevel()
{
    return !QApplication::activeModalWidget() && !QApplication::activePopupWidget() && !PumpingEvents();
}

void HandOverQueue::Listen(SingleInstance& channel)
{
    channel_ = &channel;
    QObject::connect(&channel, &SingleInstance::FileHandedOver, [this](const QString& path) { Take(path); });
}

void HandOverQueue::Take(const QString& path)
{
    waiting_.push_back(path);
    Drain();
}

void HandOverQueue::OpenWith(Opener open, Ready ready)
{
    open_ = std::move(open);
    ready_ = std::move(ready);
    Drain();
}

bool HandOverQueue::CanOpen() const
{
    return AtTopLevel() && (waiting_.empty() || !ready_ || ready_(waiting_.front()));
}

void HandOverQueue::DrainWhenIdle()
{
    // Looked at again on a timer of its own: it fires only where events run, and each time the
    // program is not back at its top level the paths wait on.
    if (!retry_) {
        retry_ = std::make_unique<QTimer>();
        retry_->setInterval(kRetryMs);
        QObject::connect(retry_.get(), &QTimer::timeout, [this] {
            if (!CanOpen()) return;
            retry_->stop();
            Drain();
        });
    }
    if (!retry_->isActive()) retry_->start();
}

void HandOverQueue::Drain()
{
    if (opening_) return; // the call that is opening one goes on with the rest
    if (!open_ || waiting_.empty()) return;
    if (!CanOpen()) {
        DrainWhenIdle();
        return;
    }
    struct Opening {
        bool& flag;
        explicit Opening(bool& f) : flag(f) { flag = true; }
        ~Opening() { flag = false; }
    } opening(opening_);
    while (open_ && !waiting_.empty()) {
        if (ready_ && !ready_(waiting_.front())) {
            DrainWhenIdle(); // the rest wait until the window is ready for the next
            return;
        }
        const QString path = waiting_.front();
        waiting_.pop_front();
        const Opener open = open_; // the opener may be replaced while it runs
        open(path);
    }
}

bool HandOverQueue::BeginEnd()
{
    if (channel_) channel_->Ending(true);
    return waiting_.empty();
}

void HandOverQueue::CancelEnd()
{
    if (channel_) channel_->Ending(false);
    if (!waiting_.empty()) DrainWhenIdle();
}

void HandOverQueue::FinishEnd()
{
    if (!channel_) return;
    channel_->Ending(true);
    channel_->StopListening();
}

/*
 * Turns the ending signals into calls on the context's thread: the handler writes each signal's
 * number as one byte into a non-blocking pipe, and a notifier on its read end drains it.
 */
#include "platform/TerminationSignals.h"

#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Made on the first call only; later calls reuse it.
int g_pipe[2] = {-1, -1};

// Only what is safe in a signal handler: one write, errno kept.
extern "C" void WriteSignalToPipe(int signal)
{
    // The handler may interrupt code that reads errno, so errno is put back before returning.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    ssize_t n;
    do n = ::write(g_pipe[1], &byte, 1);
    while (n < 0 && errno == EINTR);
    errno = saved;
}

void Handle(void (*handler)(int))
{
    for (const int signal : kEndingSignals) {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace

void OnTerminationSignal(QObject* context, std::function<void(int)> onSignal)
{
    // Without a pipe nothing is installed, and the signals keep their default action.
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [onSignal = std::move(onSignal)] {
        unsigned char byte = 0;
        while (::read(g_pipe[0], &byte, 1) == 1) onSignal(byte);
    });
    // Once context goes, the signals get their default action back; the pipe stays open.
    QObject::connect(context, &QObject::destroyed, [] { Handle(SIG_DFL); });
    Handle(WriteSignalToPipe);
}

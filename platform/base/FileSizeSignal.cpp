/*
 * Sets SIGXFSZ's disposition to ignore, for the whole process.
 */
#include "platform/base/FileSizeSignal.h"

#include <csignal>

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

/*
 * Carries process signals into the Qt event loop through a pipe: the handler writes a byte, the
 * notifier wakes, and readPipe runs the callback as ordinary code. The pipe exists before the
 * handlers are installed, and the default handlers return before it is closed.
 */
#include "app/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace tv {
namespace {

int g_pipe[2] = {-1, -1};
const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onQuitSignal(int) {
    // write may change errno, which the interrupted code may be about to test.
    const int saved = errno;
    const char byte = 1;
    // Non-blocking: when the pipe is full a quit is already pending.
    [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

QuitSignals::QuitSignals(std::function<void()> onSignal) : onSignal_(std::move(onSignal)) {
    // Without a pipe the signals keep their previous handling and notifier_ stays null.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::readPipe);
    struct sigaction sa = {};
    sa.sa_handler = onQuitSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : kSignals)
        ::sigaction(sig, &sa, nullptr);
}

QuitSignals::~QuitSignals() {
    struct sigaction sa = {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    for (int sig : kSignals)
        ::sigaction(sig, &sa, nullptr);
    // The notifier (a child, destroyed after this body) must not watch a closed descriptor.
    if (notifier_)
        notifier_->setEnabled(false);
    for (int& fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void QuitSignals::readPipe() {
    char buf[64];
    bool any = false;
    // Drains the pipe until the non-blocking read fails, so several waiting bytes lead to one
    // callback.
    while (::read(g_pipe[0], buf, sizeof buf) > 0)
        any = true;
    if (any && onSignal_)
        onSignal_();
}

}  // namespace tv

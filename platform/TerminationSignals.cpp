/*
 * A signal handler writes one byte to one end of a socket pair. A QSocketNotifier on the other end
 * wakes the event loop, reads the byte and calls the handler there, outside signal context.
 */
#include "TerminationSignals.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

// The signal handler writes to [0]; the notifier reads from [1].
int g_fds[2] = {-1, -1};

void onSignal(int) {
    char c = 1;
    // Only async-signal-safe work here: wake the event loop.
    [[maybe_unused]] ssize_t n = ::write(g_fds[0], &c, 1);
}

} // namespace

void installTerminationHandler(std::function<void()> handler) {
    // A second call, or a failed socketpair, returns at once: the first handler stays, or the
    // signals keep their default action.
    if (g_fds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_fds) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [handler] {
        char c;
        [[maybe_unused]] ssize_t n = ::read(g_fds[1], &c, 1);
        handler();
    });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // Interrupted system calls are restarted instead of failing with EINTR.
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &sa, nullptr);
}

} // namespace platform

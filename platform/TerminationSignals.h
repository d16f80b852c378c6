#pragma once
// SIGTERM, SIGINT and SIGHUP close the program's windows through the event
// loop, as a window manager's close would, so that working files are
// removed rather than left behind.

#include <functional>

namespace platform {

/// Installs the handlers; onSignal runs on the event loop for each signal.
void installTerminationHandler(std::function<void()> onSignal);

} // namespace platform

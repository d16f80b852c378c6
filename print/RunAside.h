#pragma once
// Work that would keep the window from answering (handing a large file to
// the print scheduler, which waits on a socket) runs on a thread of its own
// while the calling thread goes on handling its events.

#include <functional>

namespace print {

/// Runs work on a worker thread and returns when it has finished; the
/// calling thread's events are handled meanwhile. work must not touch
/// widgets.
void runAside(const std::function<void()>& work);

} // namespace print

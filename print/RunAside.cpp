#include "print/RunAside.h"

#include <QEventLoop>
#include <QThread>
#include <memory>

namespace print {

void runAside(const std::function<void()>& work) {
    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create(work));
    // finished is delivered through the loop's queue, so an early end
    // cannot slip past exec().
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    thread->start();
    loop.exec();
    thread->wait();
}

} // namespace print

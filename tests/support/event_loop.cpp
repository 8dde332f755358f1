#include "support/event_loop.h"

#include <QThread>

namespace pacelark::testing {

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > timeout.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!done())
            QThread::usleep(200);
    }
    return true;
}

void drainEvents()
{
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

void runTask(QCoro::Task<void> task, std::chrono::milliseconds timeout)
{
    std::exception_ptr error;
    bool finished = false;
    auto wrapper = [&]() -> QCoro::Task<void> {
        try {
            co_await task;
        } catch (...) {
            error = std::current_exception();
        }
        finished = true;
    };
    auto running = wrapper();
    if (!waitUntil([&] { return finished; }, timeout))
        throw std::runtime_error("task did not complete in time");
    if (error)
        std::rethrow_exception(error);
}

}  // namespace pacelark::testing

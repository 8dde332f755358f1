#include "services/remote/http/thread_bridge.h"

#include <QMetaObject>

namespace pacelark::remote {

void ThreadBridge::openNetwork(QObject* network)
{
    std::lock_guard lock(mutex_);
    network_ = network;
}

void ThreadBridge::closeNetwork()
{
    std::lock_guard lock(mutex_);
    network_ = nullptr;
}

void ThreadBridge::closeAnswering()
{
    std::lock_guard lock(mutex_);
    answering_ = nullptr;
}

bool ThreadBridge::ask(std::function<void()> work)
{
    std::lock_guard lock(mutex_);
    if (!answering_ || waiting_.load() >= bound_)
        return false;
    ++waiting_;
    // Posted under the lock: the context cannot go meanwhile, and once it has gone Qt drops
    // what was posted to it.
    QMetaObject::invokeMethod(answering_, std::move(work), Qt::QueuedConnection);
    return true;
}

void ThreadBridge::answered()
{
    --waiting_;
}

void ThreadBridge::tell(std::function<void()> work)
{
    std::lock_guard lock(mutex_);
    if (answering_)
        QMetaObject::invokeMethod(answering_, std::move(work), Qt::QueuedConnection);
}

void ThreadBridge::toNetwork(std::function<void()> work)
{
    std::lock_guard lock(mutex_);
    if (network_)
        QMetaObject::invokeMethod(network_, std::move(work), Qt::QueuedConnection);
}

}  // namespace pacelark::remote

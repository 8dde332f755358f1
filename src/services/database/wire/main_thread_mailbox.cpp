#include "services/database/wire/main_thread_mailbox.h"

namespace pacelark::db::firestore {

MainThreadMailbox::MainThreadMailbox() : receiver_(std::make_unique<QObject>())
{
}

MainThreadMailbox::~MainThreadMailbox()
{
    close();
}

void MainThreadMailbox::post(std::function<void()> work)
{
    std::lock_guard lock(mutex_);
    if (receiver_)
        QMetaObject::invokeMethod(receiver_.get(), std::move(work), Qt::QueuedConnection);
}

void MainThreadMailbox::close()
{
    std::unique_ptr<QObject> receiver;
    {
        std::lock_guard lock(mutex_);
        receiver = std::move(receiver_);
    }
    // Deleting the receiver drops the work still queued for it.
}

}  // namespace pacelark::db::firestore

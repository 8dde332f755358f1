#include "features/schedule_list/pending_removal.h"

#include <QCoreApplication>

namespace pacelark {

PendingRemoval::PendingRemoval(QObject* parent) : QObject(parent)
{
    // Quitting within the undo time keeps what the user asked for: the removal goes out while the
    // event loop still runs, so the database takes it before the app ends.
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &PendingRemoval::finish);
}

PendingRemoval::~PendingRemoval()
{
    timer_.reset();
    if (waiting_ && waiting_->carryOut)
        waiting_->carryOut();
}

void PendingRemoval::begin(Removal removal)
{
    finish();
    waiting_ = std::move(removal);
    timer_ = TimerScheduler::instance().start(kUndoTime, [this] { finish(); });
    emit changed();
}

bool PendingRemoval::undo()
{
    if (!waiting_)
        return false;
    timer_.reset();
    waiting_.reset();
    emit changed();
    return true;
}

void PendingRemoval::finish()
{
    if (!waiting_)
        return;
    timer_.reset();
    const Removal removal = std::move(*waiting_);
    waiting_.reset();
    if (removal.carryOut)
        removal.carryOut();
    emit changed();
}

}  // namespace pacelark

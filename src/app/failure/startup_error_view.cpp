#include "app/failure/startup_error_view.h"

#include "app/failure/move_aside.h"

#include <stdexcept>

namespace pacelark {

StartupErrorView::StartupErrorView(StartupFailure failure, QObject* parent)
    : QObject(parent), failure_(std::move(failure))
{
}

void StartupErrorView::moveAside()
{
    if (!failure_.canMoveAside)
        return;
    try {
        pacelark::moveAside(failure_.file);
    } catch (const std::exception& e) {
        moveAsideProblem_ = "The file could not be moved aside: " + QString::fromUtf8(e.what());
        emit moveAsideProblemChanged();
        return;
    }
    emit movedAside();
}

void StartupErrorView::quit()
{
    emit quitRequested();
}

}  // namespace pacelark

#pragma once

#include "app/failure/startup_failure.h"

#include <QObject>
#include <QString>

namespace pacelark {

// What the start-up error window shows, and its two actions.
class StartupErrorView : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString headline READ headline CONSTANT)
    Q_PROPERTY(QString detail READ detail CONSTANT)
    Q_PROPERTY(QString file READ file CONSTANT)
    Q_PROPERTY(bool canMoveAside READ canMoveAside CONSTANT)
    // Why the file could not be moved aside, once that has been tried and failed.
    Q_PROPERTY(QString moveAsideProblem READ moveAsideProblem NOTIFY moveAsideProblemChanged)
public:
    explicit StartupErrorView(StartupFailure failure, QObject* parent = nullptr);

    QString headline() const { return failure_.headline; }
    QString detail() const { return failure_.detail; }
    QString file() const { return failure_.file; }
    bool canMoveAside() const { return failure_.canMoveAside; }
    QString moveAsideProblem() const { return moveAsideProblem_; }

    // Renames the damaged file; announces movedAside when done.
    Q_INVOKABLE void moveAside();
    Q_INVOKABLE void quit();

signals:
    void movedAside();
    void quitRequested();
    void moveAsideProblemChanged();

private:
    StartupFailure failure_;
    QString moveAsideProblem_;
};

}  // namespace pacelark

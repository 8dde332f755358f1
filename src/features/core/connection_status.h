#pragma once

#include "features/core/delayed_flag.h"
#include "features/core/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace pacelark {

// Whether the live listen on a followed controller has been lost (reconnecting, or failed and
// trying again) for more than a moment. What is shown meanwhile is the last record, still
// counting, so the page says that it may be out of date.
class ControllerConnectionStatus : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString controllerId READ controllerId WRITE setControllerId NOTIFY controllerIdChanged)
    Q_PROPERTY(bool reconnecting READ reconnecting NOTIFY reconnectingChanged)
public:
    explicit ControllerConnectionStatus(QObject* parent = nullptr);

    QString controllerId() const { return controllerId_; }
    void setControllerId(const QString& id);
    bool reconnecting() const { return reconnecting_.value(); }

signals:
    void controllerIdChanged();
    void reconnectingChanged();

protected:
    void build(state::Ref ref) override;

private:
    QString controllerId_;
    DelayedFlag reconnecting_;
};

// Whether some of this device's own writes have waited for the cloud for more than a moment
// (the connection is down, or slow).
class PendingWritesStatus : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)
public:
    explicit PendingWritesStatus(QObject* parent = nullptr);
    bool pending() const { return pending_.value(); }

signals:
    void pendingChanged();

protected:
    void build(state::Ref ref) override;

private:
    DelayedFlag pending_;
};

}  // namespace pacelark

#pragma once

#include "features/core/delayed_flag.h"
#include "features/core/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace pacelark {

// Whether the live listen on a followed controller has been lost for more than a moment, and
// how: reconnecting (it tries again by itself), or ended for good (it does not). What is shown
// meanwhile is the last record, still counting, so the page says that it may be out of date, in
// `text`; and when more than one device on the local network claims the controller, that too.
class ControllerConnectionStatus : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString controllerId READ controllerId WRITE setControllerId NOTIFY controllerIdChanged)
    // Lost, whether for now or for good.
    Q_PROPERTY(bool reconnecting READ reconnecting NOTIFY reconnectingChanged)
    Q_PROPERTY(bool ended READ ended NOTIFY reconnectingChanged)
    Q_PROPERTY(QString text READ text NOTIFY reconnectingChanged)
public:
    explicit ControllerConnectionStatus(QObject* parent = nullptr);

    QString controllerId() const { return controllerId_; }
    void setControllerId(const QString& id);
    bool reconnecting() const { return reconnecting_.value(); }
    bool ended() const { return ended_; }
    QString text() const;

signals:
    void controllerIdChanged();
    void reconnectingChanged();

protected:
    void build(state::Ref ref) override;

private:
    QString controllerId_;
    DelayedFlag reconnecting_;
    bool ended_ = false;
    bool contested_ = false;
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

#pragma once

#include "engine/remote/remote_control.h"
#include "features/core/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace pacelark {

// Remote control and the web display, as the app shows them: the user's choice, where control
// surfaces and browsers reach this controller, and the control key (shown only on asking,
// copied, replaced).
class RemoteControlViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    // One line for the schedule page: off, where it runs, or why it does not.
    Q_PROPERTY(QString line READ line NOTIFY changed)
    // The base of the API's routes and the web display's address (empty while it does not run).
    Q_PROPERTY(QString apiUrl READ apiUrl NOTIFY changed)
    Q_PROPERTY(QString displayUrl READ displayUrl NOTIFY changed)
    // The key while it is shown, else empty.
    Q_PROPERTY(QString key READ key NOTIFY changed)
    Q_PROPERTY(bool keyShown READ keyShown NOTIFY changed)
public:
    // Why it does not run, as the line after the colon says it.
    static QString problemText(RemoteState::Problem problem);
    explicit RemoteControlViewModel(QObject* parent = nullptr);

    bool enabled() const { return enabled_; }
    bool running() const { return !apiUrl_.isEmpty(); }
    QString line() const { return line_; }
    QString apiUrl() const { return apiUrl_; }
    QString displayUrl() const { return displayUrl_; }
    QString key() const { return keyShown_ ? key_ : QString(); }
    bool keyShown() const { return keyShown_; }

    Q_INVOKABLE void setEnabled(bool enabled);
    Q_INVOKABLE void showKey(bool shown);
    Q_INVOKABLE void copyKey();
    Q_INVOKABLE void copyText(const QString& text);
    // Asks first: every control surface set up with the old key stops working.
    Q_INVOKABLE void makeNewKey();

signals:
    void changed();
    // After a copy, for the page to say so.
    void copied(const QString& what);

protected:
    void build(state::Ref ref) override;

private:
    QString readKey();

    bool enabled_ = false;
    QString line_;
    QString apiUrl_;
    QString displayUrl_;
    QString key_;
    bool keyShown_ = false;
};

}  // namespace pacelark

#pragma once

#include "engine/share/controller_share.h"
#include "features/core/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace pacelark {

// Sharing this device's controller on the local network: whether it can be offered (only with
// the embedded database), the user's choice, and a line that says whether it is shared and
// where displays reach it.
class ShareViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool available READ available NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(QString line READ line NOTIFY changed)
public:
    // Why it does not run, as the line after the colon says it.
    static QString problemText(ShareState::Problem problem);
    explicit ShareViewModel(QObject* parent = nullptr);

    bool available() const { return available_; }
    bool enabled() const { return enabled_; }
    QString line() const { return line_; }

    Q_INVOKABLE void setEnabled(bool enabled);

signals:
    void changed();

protected:
    void build(state::Ref ref) override;

private:
    bool available_ = false;
    bool enabled_ = false;
    QString line_;
};

}  // namespace pacelark

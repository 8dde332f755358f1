#pragma once

#include "features/controller_selector/controller_list_model.h"
#include "features/core/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace pacelark {

// The start page of display mode: the remembered controllers and the ways to open, forget or
// add one, switch to controller mode, or open the settings.
class ControllerSelectorViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(pacelark::ControllerListModel* controllers READ controllers CONSTANT)
public:
    explicit ControllerSelectorViewModel(QObject* parent = nullptr);

    ControllerListModel* controllers() const { return controllers_; }

    Q_INVOKABLE void open(const QString& controllerId);
    Q_INVOKABLE void forget(const QString& controllerId);
    // Asks for a new controller id and connects to it.
    Q_INVOKABLE void connectToNew();
    Q_INVOKABLE void switchToControllerMode();
    Q_INVOKABLE void openSettings();

protected:
    void build(state::Ref ref) override;

private:
    ControllerListModel* controllers_;
};

}  // namespace pacelark

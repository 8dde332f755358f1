#pragma once

#include "features/core/view_model.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

namespace pacelark {

struct PlanOptionsCodec;
template <typename Codec>
class JsonSetting;

// How the schedule page speaks of the plan: how many seconds from it still count as on time.
// Changes show at once and are stored on the device.
class PlanOptionsViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // 0 to 600 seconds; values beyond are brought within.
    Q_PROPERTY(int toleranceSeconds READ toleranceSeconds WRITE setToleranceSeconds NOTIFY changed)
public:
    using ViewModel::ViewModel;

    int toleranceSeconds() const { return toleranceSeconds_; }
    void setToleranceSeconds(int seconds);

signals:
    void changed();

protected:
    void build(state::Ref ref) override;

private:
    std::shared_ptr<JsonSetting<PlanOptionsCodec>> setting_;
    int toleranceSeconds_ = 30;
};

}  // namespace pacelark

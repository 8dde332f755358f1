#pragma once

#include "features/core/view_model.h"
#include "features/timer_face/timer_record.h"
#include "models/cues_model.h"
#include "utils/one_shot_timer.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace pacelark {

// The plan on a display, when this device's display options ask for it: how far the show is
// behind or ahead and when it will end, worked out here from the followed record and the plan's
// fixed points its controller published with it. Said again at each second's turn while shown.
class DisplayPlanViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString controllerId READ controllerId WRITE setControllerId NOTIFY inputsChanged)
    // Follows this device's own controller's cues instead of `controllerId`'s.
    Q_PROPERTY(bool ownController READ ownController WRITE setOwnController NOTIFY inputsChanged)
    // The record the display shows.
    Q_PROPERTY(pacelark::TimerRecord record READ record WRITE setRecord NOTIFY inputsChanged)
    // The option is on and the controller publishes a plan.
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // "3:20 behind", "1:05 ahead" or "On time".
    Q_PROPERTY(QString offsetText READ offsetText NOTIFY changed)
    // 1 behind, -1 ahead, 0 on time.
    Q_PROPERTY(int standing READ standing NOTIFY changed)
    // "Ends 12:04:30": the schedule's expected end.
    Q_PROPERTY(QString endText READ endText NOTIFY changed)
public:
    using ViewModel::ViewModel;
    ~DisplayPlanViewModel() override;

    QString controllerId() const { return controllerId_; }
    void setControllerId(const QString& id) { setInput(controllerId_, id, &DisplayPlanViewModel::inputsChanged); }
    bool ownController() const { return ownController_; }
    void setOwnController(bool own) { setInput(ownController_, own, &DisplayPlanViewModel::inputsChanged); }
    const TimerRecord& record() const { return record_; }
    void setRecord(const TimerRecord& record);
    bool shown() const { return shown_; }
    QString offsetText() const { return offsetText_; }
    int standing() const { return standing_; }
    QString endText() const { return endText_; }

signals:
    void inputsChanged();
    void changed();

protected:
    void build(state::Ref ref) override;

private:
    void refresh();

    QString controllerId_;
    bool ownController_ = false;
    TimerRecord record_;
    std::optional<PlanPoints> points_;
    bool enabled_ = false;
    Duration tolerance_{};
    std::unique_ptr<OneShotTimer> tick_;
    bool shown_ = false;
    QString offsetText_;
    int standing_ = 0;
    QString endText_;
};

}  // namespace pacelark

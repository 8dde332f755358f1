#pragma once

#include "features/core/view_model.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

namespace pacelark {

struct DisplayOptionsCodec;
template <typename Codec>
class JsonSetting;

// How this device's display pages look and sound: whether they flash when the controller says
// so, whether they show the time of day, and whether they chime. Changes show at once and are
// stored on the device.
class DisplayOptionsViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool neverFlash READ neverFlash WRITE setNeverFlash NOTIFY changed)
    Q_PROPERTY(bool showClock READ showClock WRITE setShowClock NOTIFY changed)
    Q_PROPERTY(bool chime READ chime WRITE setChime NOTIFY changed)
    Q_PROPERTY(bool showPlan READ showPlan WRITE setShowPlan NOTIFY changed)
    // The phase's word on every layout; off, only on those without a ring (digits, minimal).
    Q_PROPERTY(bool phaseWordsEverywhere READ phaseWordsEverywhere WRITE setPhaseWordsEverywhere NOTIFY changed)
public:
    explicit DisplayOptionsViewModel(QObject* parent = nullptr);

    bool neverFlash() const { return neverFlash_; }
    void setNeverFlash(bool on);
    bool showClock() const { return showClock_; }
    void setShowClock(bool on);
    bool chime() const { return chime_; }
    void setChime(bool on);
    bool showPlan() const { return showPlan_; }
    void setShowPlan(bool on);
    bool phaseWordsEverywhere() const { return phaseWordsEverywhere_; }
    void setPhaseWordsEverywhere(bool on);

signals:
    void changed();

protected:
    void build(state::Ref ref) override;

private:
    std::shared_ptr<JsonSetting<DisplayOptionsCodec>> setting_;
    bool neverFlash_ = false;
    bool showClock_ = false;
    bool chime_ = false;
    bool showPlan_ = false;
    bool phaseWordsEverywhere_ = false;
};

}  // namespace pacelark

#pragma once

#include "features/core/view_model.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

namespace pacelark {

struct ChimePreferenceCodec;
template <typename Codec>
class JsonSetting;

// The chime of this device: whether it chimes at the wrap-up and at zero when it runs the
// timers, and how loud its chimes are (0–100). Changes show at once and are stored on the device.
class ChimeViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool on READ on WRITE setOn NOTIFY changed)
    Q_PROPERTY(int volume READ volume WRITE setVolume NOTIFY changed)
public:
    explicit ChimeViewModel(QObject* parent = nullptr);

    bool on() const { return on_; }
    void setOn(bool on);
    int volume() const { return volume_; }
    // Clamped to 0–100.
    void setVolume(int volume);

    // Plays the wrap-up chime at the volume set, on or off, so the level can be heard.
    Q_INVOKABLE void playSample();

signals:
    void changed();

protected:
    void build(state::Ref ref) override;

private:
    std::shared_ptr<JsonSetting<ChimePreferenceCodec>> setting_;
    bool on_ = true;
    int volume_ = 0;
};

}  // namespace pacelark

#include "features/settings/chime_view_model.h"

#include "services/platform/chime_player.h"
#include "services/preferences/chime_preference.h"

#include <algorithm>

namespace pacelark {

ChimeViewModel::ChimeViewModel(QObject* parent) : ViewModel(parent)
{
}

void ChimeViewModel::build(state::Ref ref)
{
    const ChimePreference chime = ref.watch(chimePreferenceProvider);
    setting_ = ref.readNotifier(chimePreferenceProvider);
    on_ = chime.on;
    volume_ = chime.volume;
    emit changed();
}

void ChimeViewModel::setOn(bool on)
{
    if (!setting_ || on == on_)
        return;
    ChimePreference next = setting_->state();
    next.on = on;
    // A lost write only leaves the chime as it was at the next start.
    setting_->showAndStoreLater(next);
}

void ChimeViewModel::setVolume(int volume)
{
    volume = std::clamp(volume, 0, 100);
    if (!setting_ || volume == volume_)
        return;
    ChimePreference next = setting_->state();
    next.volume = volume;
    // As for on and off: a lost write only leaves the volume as it was at the next start.
    setting_->showAndStoreLater(next);
}

void ChimeViewModel::playSample()
{
    // The setting holds a volume just set at once; the property follows at the next build.
    const int volume = setting_ ? setting_->state().volume : volume_;
    ChimePlayer::instance().play(ChimeKind::wrapUp, volume / 100.0);
}

}  // namespace pacelark

#include "features/theme/theme_resolver.h"

#include "features/theme/theme_colors.h"
#include "themes/platform_brightness.h"
#include "themes/theme_provider.h"

namespace pacelark {

QVariant themeStateToQml(ThemeStatePtr state)
{
    return QVariant::fromValue(std::move(state));
}

ThemeStatePtr themeStateFromQml(const QVariant& value)
{
    if (value.metaType() != QMetaType::fromType<ThemeStatePtr>())
        return nullptr;
    return value.value<ThemeStatePtr>();
}

ThemeResolver::ThemeResolver(QObject* parent) : ViewModel(parent), own_(new SchemeColors(this))
{
    // Until the first build, the window's colours: bindings never see a missing role.
    own_->setColors(AppColors::instance()->current()->snapshot());
}

void ThemeResolver::setThemeState(const QVariant& state)
{
    if (themeStateFromQml(state) == themeStateFromQml(themeState_) && state.isValid() == themeState_.isValid())
        return;
    themeState_ = state;
    inputChanged(&ThemeResolver::themeStateChanged);
}

void ThemeResolver::setAnimationDuration(int ms)
{
    if (ms == animationDuration_)
        return;
    animationDuration_ = ms;
    emit animationDurationChanged();
}

void ThemeResolver::build(state::Ref ref)
{
    ThemeStatePtr state = themeStateFromQml(themeState_);
    if (!state)
        state = ref.watch(themeProvider);
    const ThemeForm& form = state->currentTheme(ref.watch(platformBrightnessProvider));
    // The first form is shown as it is; later ones fade in.
    target()->animateTo(formColors(form), applied_ ? animationDuration_ : 0);
    applied_ = true;
    if (form.dark() != dark_) {
        dark_ = form.dark();
        emit darkChanged();
    }
}

}  // namespace pacelark

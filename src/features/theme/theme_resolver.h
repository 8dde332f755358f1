#pragma once

#include "features/theme/scheme_colors.h"
#include "features/core/view_model.h"
#include "themes/theme_state.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace pacelark {

// How a view model hands a ThemeState to QML (a property or a list role of type QVariant),
// for a ThemeScope's `themeState`.
QVariant themeStateToQml(ThemeStatePtr state);
// The state inside such a value; null for anything else.
ThemeStatePtr themeStateFromQml(const QVariant& value);

// Resolves a ThemeState to the form in effect (the platform's brightness decides in system
// mode) and publishes that form's colours, fading to each new form over `animationDuration`.
// Without a `themeState` it follows the user's theme (themeProvider). ThemeScope wraps it.
class ThemeResolver : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant themeState READ themeState WRITE setThemeState NOTIFY themeStateChanged)
    Q_PROPERTY(int animationDuration READ animationDuration WRITE setAnimationDuration NOTIFY
                   animationDurationChanged)
    Q_PROPERTY(pacelark::SchemeColors* colors READ colors CONSTANT)
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
public:
    explicit ThemeResolver(QObject* parent = nullptr);

    QVariant themeState() const { return themeState_; }
    void setThemeState(const QVariant& state);
    int animationDuration() const { return animationDuration_; }
    void setAnimationDuration(int ms);
    SchemeColors* colors() const { return target(); }
    bool dark() const { return dark_; }

signals:
    void themeStateChanged();
    void animationDurationChanged();
    void darkChanged();

protected:
    void build(state::Ref ref) override;
    // Where the colours go.
    virtual SchemeColors* target() const { return own_; }

private:
    QVariant themeState_;
    int animationDuration_ = 200;
    SchemeColors* own_;
    bool dark_ = false;
    bool applied_ = false;
};

// The root window's theme: the user's theme in the form in effect, published to
// AppColors.current.
class WindowTheme : public ThemeResolver {
    Q_OBJECT
    QML_ELEMENT
public:
    using ThemeResolver::ThemeResolver;

protected:
    SchemeColors* target() const override { return AppColors::instance()->current(); }
};

}  // namespace pacelark

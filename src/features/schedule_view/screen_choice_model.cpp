/*
 * Lists the attached screens for a choice and stores where the second window goes. The list is
 * read again whenever a screen comes or goes. showOn and closeWindow only write to the store;
 * choice_ changes when build receives the watched choice.
 */
#include "features/schedule_view/screen_choice_model.h"

#include "services/preferences/preferences_provider.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariantMap>

namespace pacelark {

ScreenChoiceModel::ScreenChoiceModel(QObject* parent) : ViewModel(parent)
{
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &ScreenChoiceModel::readScreens);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ScreenChoiceModel::readScreens);
    // The signals report later changes only, so the first list is read here.
    readScreens();
}

void ScreenChoiceModel::readScreens()
{
    screens_.clear();
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QSize size = screen->size();
        const QString name = screen->name().isEmpty() ? QStringLiteral("Screen") : screen->name();
        // `name` stays as the system gives it, for comparison with windowScreen_; only the label
        // gets the "Screen" fallback.
        screens_.append(QVariantMap{
            {"name", screen->name()},
            {"label", QString("%1 · %2 × %3").arg(name).arg(size.width()).arg(size.height())},
        });
    }
    emit screensChanged();
}

void ScreenChoiceModel::setWindowScreen(const QString& name)
{
    if (name == windowScreen_)
        return;
    windowScreen_ = name;
    // defaultIndex depends on windowScreen_, so its answer may have changed although the list has
    // not.
    emit screensChanged();
}

int ScreenChoiceModel::defaultIndex() const
{
    // With screens A and B and the window on A this gives 1; with A alone, or no screens, it falls
    // back to 0.
    for (int i = 0; i < screens_.size(); ++i) {
        if (screens_[i].toMap().value("name").toString() != windowScreen_)
            return i;
    }
    return 0;
}

void ScreenChoiceModel::build(state::Ref ref)
{
    choice_ = ref.watch(secondScreenChoiceProvider);
    emit choiceChanged();
}

void ScreenChoiceModel::showOn(const QString& screen)
{
    store({true, screen.toStdString()});
}

void ScreenChoiceModel::closeWindow()
{
    // The screen already chosen is written back, so closing does not forget it.
    store({false, choice_.screen});
}

void ScreenChoiceModel::store(SecondScreenChoice choice)
{
    // The window follows the stored choice: a lost write leaves both as they were.
    storeLater(storeSecondScreenChoice(container(), std::move(choice)));
}

}  // namespace pacelark

#pragma once

#include "features/core/view_model.h"
#include "services/preferences/second_screen_choice.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace pacelark {

// The schedule page's "Show on a screen" action: the screens to choose from and the stored
// choice of the second-screen window, which the app opens, moves and closes as it changes.
class ScreenChoiceModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // One {name, label} per screen; the label gives the name and the size.
    Q_PROPERTY(QVariantList screens READ screens NOTIFY screensChanged)
    // The screen the page's own window is on; the default choice is another one.
    Q_PROPERTY(QString windowScreen READ windowScreen WRITE setWindowScreen NOTIFY screensChanged)
    Q_PROPERTY(int defaultIndex READ defaultIndex NOTIFY screensChanged)
    Q_PROPERTY(bool open READ isOpen NOTIFY choiceChanged)
    Q_PROPERTY(QString chosen READ chosen NOTIFY choiceChanged)
public:
    explicit ScreenChoiceModel(QObject* parent = nullptr);

    QVariantList screens() const { return screens_; }
    QString windowScreen() const { return windowScreen_; }
    void setWindowScreen(const QString& name);
    int defaultIndex() const;
    bool isOpen() const { return choice_.open; }
    QString chosen() const { return QString::fromStdString(choice_.screen); }

    // Opens the display window on the named screen, or moves it there.
    Q_INVOKABLE void showOn(const QString& screen);
    Q_INVOKABLE void closeWindow();

signals:
    void screensChanged();
    void choiceChanged();

protected:
    void build(state::Ref ref) override;

private:
    void readScreens();
    void store(SecondScreenChoice choice);

    QVariantList screens_;
    QString windowScreen_;
    SecondScreenChoice choice_;
};

}  // namespace pacelark

#pragma once

#include "features/core/view_model.h"
#include "features/schedule_view/show_lock_rules.h"
#include "services/preferences/preferences_provider.h"
#include "utils/one_shot_timer.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <string>

namespace pacelark {

// The show lock of one schedule: while locked, clicks and drags on its cards and in its editor
// change nothing and show a short hint instead. Remembered per schedule in the preferences
// ("show_lock/<source>/<schedule>": "true" or "false").
class ShowLockViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString sourceId READ sourceId WRITE setSourceId NOTIFY idsChanged)
    Q_PROPERTY(QString scheduleId READ scheduleId WRITE setScheduleId NOTIFY idsChanged)
    Q_PROPERTY(bool locked READ locked NOTIFY changed)
    Q_PROPERTY(QString toggleTooltip READ toggleTooltip NOTIFY changed)
    // A refused gesture shows the hint for a moment.
    Q_PROPERTY(bool hintShown READ hintShown NOTIFY hintChanged)
    Q_PROPERTY(QString hintText READ hintText CONSTANT)
public:
    // The gestures for QML (values of Gesture).
    enum GestureKind {
        CardClick = static_cast<int>(Gesture::cardClick),
        CardPlayPause = static_cast<int>(Gesture::cardPlayPause),
        CardReset = static_cast<int>(Gesture::cardReset),
        ResetAll = static_cast<int>(Gesture::resetAll),
        EditorField = static_cast<int>(Gesture::editorField),
        EditorDrag = static_cast<int>(Gesture::editorDrag),
        EditorRemove = static_cast<int>(Gesture::editorRemove),
        EditorAdd = static_cast<int>(Gesture::editorAdd),
        EditorOptions = static_cast<int>(Gesture::editorOptions),
        CueBar = static_cast<int>(Gesture::cueBar),
    };
    Q_ENUM(GestureKind)

    // How long the hint stays.
    static constexpr Duration kHintTime = std::chrono::milliseconds(2500);

    explicit ShowLockViewModel(QObject* parent = nullptr);

    QString sourceId() const { return QString::fromStdString(sourceId_); }
    void setSourceId(const QString& id);
    QString scheduleId() const { return QString::fromStdString(scheduleId_); }
    void setScheduleId(const QString& id);
    bool locked() const { return locked_; }
    QString toggleTooltip() const;
    bool hintShown() const { return hintShown_; }
    QString hintText() const { return tr("Unlock to change the show"); }

    Q_INVOKABLE void toggle();
    // Whether `gesture` may act now; when it may not, shows the hint.
    Q_INVOKABLE bool allows(int gesture);
    // What a click on a card would do, for its tooltip; while locked, that it is locked.
    Q_INVOKABLE QString cardTooltip(bool locked, bool active, bool running, bool activeRunning) const;

signals:
    void idsChanged();
    void changed();
    void hintChanged();

protected:
    void build(state::Ref ref) override;

private:
    void showHint();
    std::string sourceId_;
    std::string scheduleId_;
    bool locked_ = false;
    bool hintShown_ = false;
    std::shared_ptr<Preferences> stored_;
    std::unique_ptr<OneShotTimer> hintTimer_;
};

}  // namespace pacelark

#pragma once

#include "utils/one_shot_timer.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace pacelark {

// The time of day with its seconds, in the user's locale, for a display's corner. While
// `running` it wakes once a second, just as the second turns, and changes `text` then; stopped
// it does not wake at all.
class TimeOfDayClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
public:
    explicit TimeOfDayClock(QObject* parent = nullptr);
    ~TimeOfDayClock() override;

    bool running() const { return running_; }
    void setRunning(bool running);
    QString text() const { return text_; }

    // The locale's short time form with seconds added where it has none ("h:mm AP" gives
    // "h:mm:ss AP").
    static QString formatWithSeconds(const QString& shortFormat);

signals:
    void runningChanged();
    void textChanged();

private:
    void tick();

    bool running_ = false;
    QString format_;
    QString text_;
    std::unique_ptr<OneShotTimer> next_;
};

}  // namespace pacelark

/*
 * Keeps the time of day as text, in the locale's short format with seconds, while running.
 * Starting it runs the first tick, each tick books the next, and dropping the pending one ends the
 * chain.
 */
#include "features/timer_display/time_of_day_clock.h"

#include "utils/clock.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace pacelark {

TimeOfDayClock::TimeOfDayClock(QObject* parent)
    : QObject(parent), format_(formatWithSeconds(QLocale().timeFormat(QLocale::ShortFormat)))
{
}

TimeOfDayClock::~TimeOfDayClock() = default;

QString TimeOfDayClock::formatWithSeconds(const QString& shortFormat)
{
    if (shortFormat.contains(QLatin1Char('s')))
        return shortFormat;
    // After the minutes, with the separator the locale puts before them.
    static const QRegularExpression minutes(QStringLiteral("([^hHm\\s]*)(mm?)"));
    // In "h:mm AP" this captures ":" and "mm", giving "h:mm:ss AP"; "HH.mm" becomes "HH.mm.ss".
    const QRegularExpressionMatch match = minutes.match(shortFormat);
    if (!match.hasMatch())
        return shortFormat + QStringLiteral(":ss");
    QString separator = match.captured(1);
    // Minutes that follow a space capture no separator: "HH mm" becomes "HH mm:ss".
    if (separator.isEmpty())
        separator = QStringLiteral(":");
    QString format = shortFormat;
    format.insert(match.capturedEnd(2), separator + QStringLiteral("ss"));
    return format;
}

void TimeOfDayClock::setRunning(bool running)
{
    if (running == running_)
        return;
    running_ = running;
    emit runningChanged();
    // The first tick runs at once, so the text is current without a second's wait; stopping leaves
    // the last text standing.
    if (running_)
        tick();
    else
        next_.reset();
}

void TimeOfDayClock::tick()
{
    constexpr std::int64_t kSecond = Duration(std::chrono::seconds(1)).count();
    const Instant now = clock::now();
    const std::int64_t micros = now.time_since_epoch().count();
    const QString text =
        QLocale().toString(QDateTime::fromMSecsSinceEpoch(micros / 1000, Qt::LocalTime).time(), format_);
    if (text != text_) {
        text_ = text;
        emit textChanged();
    }
    // Micros since the last whole second, never negative (instants before 1970 included).
    const std::int64_t intoSecond = ((micros % kSecond) + kSecond) % kSecond;
    // Measured from the clock each time, so late ticks do not add up: 250000 micros into the
    // second leaves 750000 to wait.
    next_ = TimerScheduler::instance().start(Duration(kSecond - intoSecond), [this] { tick(); });
}

}  // namespace pacelark

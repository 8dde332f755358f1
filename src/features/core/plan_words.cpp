/*
 * Words for how a show runs against its plan: lengths of time, offsets and clock times as short
 * texts. offsetWords() builds its phrase on spanText() and pairs it with the matching
 * PlanStanding.
 */
#include "features/core/plan_words.h"

#include <QCoreApplication>
#include <QDateTime>

namespace pacelark {

// Drops the sign and any fraction of a second: 65 seconds give "1:05", and minus 3725 seconds give
// "1:02:05".
QString spanText(Duration span)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span < Duration::zero() ? -span : span).count();
    const auto hours = seconds / 3600;
    const auto minutes = seconds / 60 % 60;
    const QString tail = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours > 0)
        return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(tail);
    return QStringLiteral("%1:%2").arg(minutes).arg(tail);
}

OffsetWords offsetWords(Duration offset, Duration tolerance)
{
    // Said in whole seconds, so judged in them too.
    const auto size = std::chrono::duration_cast<std::chrono::seconds>(offset < Duration::zero() ? -offset : offset);
    // With a tolerance of 5 seconds, 5.9 seconds count as 5 and are on time. The second test keeps
    // a zero tolerance from producing "0:00 behind".
    if (size <= tolerance || size < std::chrono::seconds(1))
        return {QCoreApplication::translate("ShowPlan", "On time"), PlanStanding::onTime};
    if (offset > Duration::zero())
        return {QCoreApplication::translate("ShowPlan", "%1 behind").arg(spanText(offset)), PlanStanding::behind};
    return {QCoreApplication::translate("ShowPlan", "%1 ahead").arg(spanText(offset)), PlanStanding::ahead};
}

QString clockText(Instant instant)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(instant.time_since_epoch()).count();
    // The text is in the computer's local time zone.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms);
    return local.time().second() == 0 ? local.toString(QStringLiteral("HH:mm")) : local.toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace pacelark

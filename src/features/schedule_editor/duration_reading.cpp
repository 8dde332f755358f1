/*
 * Parses a duration text, formats the result again and compares both texts to tell whether the
 * stored time reads differently.
 */
#include "features/schedule_editor/duration_reading.h"

#include "utils/duration_formatter.h"

#include <QRegularExpression>

namespace pacelark {
namespace {

// Strips zeros and colons together: "05:00" becomes "5:00" and "00:00:07" becomes "7".
QString withoutLeadingZeros(QString text)
{
    static const QRegularExpression leading("^[0:]+");
    return text.remove(leading);
}

}  // namespace

DurationReading readDuration(const QString& text)
{
    Duration duration = Duration::zero();
    try {
        duration = DurationFormatter::fromHHMMSS(text.toStdString());
    } catch (const std::exception&) {
        return {};  // not committed at all (the input rules never let such a text through)
    }
    DurationReading reading;
    reading.stored = QString::fromStdString(DurationFormatter::formatHHMMSS(duration));
    reading.zero = std::chrono::duration_cast<std::chrono::seconds>(duration).count() == 0;
    // For "90", stored as "01:30", this compares "1:30" with "90" and finds a difference.
    reading.differs = !reading.zero && withoutLeadingZeros(reading.stored) != withoutLeadingZeros(text.trimmed());
    return reading;
}

}  // namespace pacelark

#include "features/schedule_editor/duration_mask.h"

#include <QStringList>

#include <algorithm>

namespace pacelark {
namespace {

constexpr int kMaxDigits = 7;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Takes up to `count` digits from the right end of `digits`.
QString takeRight(QString& digits, int count)
{
    const QString taken = digits.right(count);
    digits.chop(taken.size());
    return taken;
}

}  // namespace

QString maskDuration(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (isDigit(c))
            digits += c;
    }
    digits = digits.right(kMaxDigits);
    const QString seconds = takeRight(digits, 2);
    const QString minutes = takeRight(digits, 2);
    const QString hours = digits;
    QStringList groups;
    for (const QString& group : {hours, minutes, seconds}) {
        if (!group.isEmpty())
            groups.push_back(group);
    }
    return groups.join(':');
}

int maskedCursorPosition(const QString& text, int cursor)
{
    int digitsAfter = 0;
    for (int i = std::clamp(cursor, 0, int(text.size())); i < text.size(); ++i)
        digitsAfter += isDigit(text[i]) ? 1 : 0;
    const QString masked = maskDuration(text);
    const int digitsBefore = int(std::count_if(masked.begin(), masked.end(), isDigit)) - digitsAfter;
    if (digitsBefore <= 0)
        return 0;
    int seen = 0;
    for (int i = 0; i < masked.size(); ++i) {
        if (isDigit(masked[i]) && ++seen == digitsBefore)
            return i + 1;
    }
    return int(masked.size());
}

}  // namespace pacelark

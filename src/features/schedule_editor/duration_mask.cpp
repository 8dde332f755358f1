#include "features/schedule_editor/duration_mask.h"

#include <QStringList>

namespace pacelark {
namespace {

constexpr int kMaxDigits = 7;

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
        if (c >= u'0' && c <= u'9')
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

}  // namespace pacelark

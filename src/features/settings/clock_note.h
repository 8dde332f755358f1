#pragma once

#include "services/database/clock_sync.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

namespace pacelark {

// The settings' sentence about this computer's clock.
class ClockNote {
    Q_DECLARE_TR_FUNCTIONS(ClockNote)
public:
    // "This computer's clock is 4.2 s ahead of the cloud database's. Pacelark corrects for it."
    // when the clock is more than half a second off; empty otherwise, and without an offset.
    static QString text(const std::optional<db::ClockSync::Offset>& offset);
    // "4.2 s", "3 min 20 s", "2 h 5 min", "3 days": the precision a reader can use.
    static QString span(Duration span);
};

}  // namespace pacelark

#pragma once

#include "features/core/navigation.h"

#include <QStringList>

namespace pacelark::testing {

// Records what views ask of the page stack.
class RecordingNavigation final : public Navigation {
public:
    void go(const QString& location, std::any) override { locations << "go " + location; }
    void push(const QString& location, std::any) override { locations << "push " + location; }
    void back() override { locations << "back"; }
    std::any extraOf(int) const override { return {}; }
    void overlayChanged() override {}
    QStringList locations;
};

}  // namespace pacelark::testing

#pragma once

#include "features/core/navigation.h"

#include <QStringList>

#include <any>
#include <map>
#include <vector>

namespace pacelark::testing {

// Records what views ask of the page stack: as readable lines ("go /x", "push /y", "back") and
// as calls with their extra values. `extras` answers extraOf.
class RecordingNavigation final : public Navigation {
public:
    struct Call {
        QString kind;  // "go", "push" or "back"
        QString location;
        std::any extra;
    };
    QStringList locations;
    std::vector<Call> calls;
    std::map<int, std::any> extras;

    void go(const QString& location, std::any extra) override { record("go", location, std::move(extra)); }
    void push(const QString& location, std::any extra) override { record("push", location, std::move(extra)); }
    void back() override { record("back", {}, {}); }
    std::any extraOf(int routeKey) const override
    {
        const auto found = extras.find(routeKey);
        return found == extras.end() ? std::any() : found->second;
    }
    void overlayChanged() override {}

private:
    void record(const QString& kind, const QString& location, std::any extra)
    {
        locations << (location.isEmpty() ? kind : kind + " " + location);
        calls.push_back({kind, location, std::move(extra)});
    }
};

}  // namespace pacelark::testing

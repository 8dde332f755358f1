#pragma once

#include "utils/one_shot_timer.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pacelark {

// One removal from the schedule list that can still be taken back. Nothing is removed while it
// waits: it is carried out when its time is up, or at once when another removal takes its
// place, when its owner goes away (the page is left) or the app quits, since the user asked for
// it. Undone, it is dropped and nothing was removed. UI thread only.
class PendingRemoval : public QObject {
    Q_OBJECT
public:
    // How long a removal can be taken back.
    static constexpr Duration kUndoTime = std::chrono::seconds(10);

    struct Removal {
        enum class Kind { own, imported };
        Kind kind = Kind::own;
        // The schedule whose row (own) or rows (imported) it hides until it is carried out or
        // undone.
        std::string scheduleId;
        // Removes it for good.
        std::function<void()> carryOut;
    };

    explicit PendingRemoval(QObject* parent = nullptr);
    // Carries out what is still waiting.
    ~PendingRemoval() override;

    // Waits kUndoTime before carrying `removal` out; a removal still waiting is carried out now.
    void begin(Removal removal);
    // Drops the waiting removal; false when nothing was waiting.
    bool undo();
    // Carries the waiting removal out now.
    void finish();
    const std::optional<Removal>& waiting() const { return waiting_; }

signals:
    // A removal began, was undone or was carried out.
    void changed();

private:
    std::optional<Removal> waiting_;
    std::unique_ptr<OneShotTimer> timer_;
};

}  // namespace pacelark

#pragma once

#include "services/database/document_database.h"
#include "utils/clock_correction.h"
#include "utils/one_shot_timer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pacelark::db {

// Keeps a clock correction on one database's clock: every exchange the database reports feeds
// the estimate, and cheap reads ask again now and then. Once installed, the process's "now" is
// that database's time, so that every device counts on one clock whatever its own says. A
// database on this computer reports nothing and leaves the offset at zero. UI thread only.
class ClockSync {
public:
    struct Timing {
        // After the first answer, a few more reads a little apart: the first exchange of a new
        // connection is slow (it sets the connection up), an app that has just started is busy
        // drawing its first pages, and a shorter round trip bounds the error more tightly.
        int startReads = 4;
        Duration startSpacing = std::chrono::seconds(1);
        // Clocks drift apart slowly: a read every few minutes keeps up.
        Duration refreshEvery = std::chrono::minutes(5);
        // How often the local clock is held against the monotonic one. When they move apart,
        // the local clock was set or the computer woke (the monotonic clock stands still in
        // sleep): the server is asked at once rather than at the next refresh.
        Duration jumpCheckEvery = std::chrono::seconds(5);
        Duration jumpTolerance = std::chrono::seconds(1);
    };

    // Whose clock the database keeps.
    enum class Other { cloudDatabase, controller };

    // `other` says whose clock the database's is. The database must outlive this object.
    ClockSync(DocumentDatabase& database, Other other, Timing timing);
    ClockSync(DocumentDatabase& database, Other other) : ClockSync(database, other, Timing{}) {}
    ~ClockSync();
    ClockSync(const ClockSync&) = delete;
    ClockSync& operator=(const ClockSync&) = delete;

    // Makes this the process's correction. The newest installed one is in use; when it goes,
    // the one installed before it is in use again.
    void install();

    const std::optional<ClockOffsetEstimator::Estimate>& estimate() const { return corrector_->estimate(); }
    // How far this computer's clock is off the other one (positive: ahead), with whose it is;
    // none while not known.
    struct Offset {
        Duration offset{};
        Other other = Other::cloudDatabase;
        friend bool operator==(const Offset&, const Offset&) = default;
    };
    std::optional<Offset> offset() const;

    // The offset of the correction in use; none without one or while it is not known.
    static std::optional<Offset> installedOffset();
    // Calls onChange whenever the correction in use or its offset may have changed.
    static ListenRegistration watchInstalled(std::function<void()> onChange);

private:
    void heard(const ClockSample& sample);
    void sampleSoon();
    void armRefresh(Duration after);
    void checkForJump();
    void armJumpCheck();

    DocumentDatabase& database_;
    Other other_;
    Timing timing_;
    std::shared_ptr<ClockCorrector> corrector_ = std::make_shared<ClockCorrector>();
    ListenRegistration samples_;
    int startReadsLeft_ = -1;  // -1 until the first answer
    Duration localMinusSteady_{};
    std::unique_ptr<OneShotTimer> refresh_;
    std::unique_ptr<OneShotTimer> soon_;
    std::unique_ptr<OneShotTimer> jumpCheck_;
};

}  // namespace pacelark::db

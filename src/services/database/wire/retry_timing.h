#pragma once

#include "services/database/backoff.h"

namespace pacelark::db::firestore {

// How the cloud client copes with a bad connection: when a silent listen stream counts as dead,
// and the pauses between reconnections and write retries.
struct RetryTiming {
    Duration idleTimeout = std::chrono::seconds(120);
    BackoffPolicy backoff;
};

}  // namespace pacelark::db::firestore

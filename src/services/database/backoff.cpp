#include "services/database/backoff.h"

#include <algorithm>
#include <random>

namespace pacelark::db {
namespace {

double defaultRandom()
{
    static std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

}  // namespace

Backoff::Backoff(BackoffPolicy policy, std::function<double()> random)
    : policy_(policy), random_(random ? std::move(random) : std::function<double()>(defaultRandom)), base_(policy.initial)
{
}

Duration Backoff::next()
{
    const double spread = (random_() * 2.0 - 1.0) * policy_.jitter;
    const auto delay = Duration(static_cast<Duration::rep>(static_cast<double>(base_.count()) * (1.0 + spread)));
    const auto grown = Duration(static_cast<Duration::rep>(static_cast<double>(base_.count()) * policy_.factor));
    base_ = std::min(grown, policy_.max);
    return std::clamp(delay, Duration::zero(), policy_.max);
}

}  // namespace pacelark::db

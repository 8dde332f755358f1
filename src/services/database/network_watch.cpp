/*
 * Subscribes to Qt's reachability signal and calls back on each change to Online from another
 * state, or stays silent when no backend can report reachability.
 */
#include "services/database/network_watch.h"

#include <QNetworkInformation>

namespace pacelark::db {

NetworkRestoredWatch::NetworkRestoredWatch(std::function<void()> onRestored) : context_(std::make_unique<QObject>())
{
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    auto* information = QNetworkInformation::instance();
    if (!information || !information->supports(QNetworkInformation::Feature::Reachability))
        return;
    available_ = true;
    // Shared so that the handler can update it between signals. It starts from the present state,
    // so a network already Online does not count as restored.
    auto last = std::make_shared<QNetworkInformation::Reachability>(information->reachability());
    // With context_ as the receiver, destroying the watch ends the connection.
    QObject::connect(information, &QNetworkInformation::reachabilityChanged, context_.get(),
                     [last, onRestored = std::move(onRestored)](QNetworkInformation::Reachability now) {
                         const bool restored = now == QNetworkInformation::Reachability::Online
                             && *last != QNetworkInformation::Reachability::Online;
                         *last = now;
                         if (restored)
                             onRestored();
                     });
}

NetworkRestoredWatch::~NetworkRestoredWatch() = default;

}  // namespace pacelark::db

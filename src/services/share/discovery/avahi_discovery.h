#pragma once

#include "services/share/discovery/share_discovery.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <vector>

namespace pacelark {

// DNS-SD through the Avahi daemon on the system bus (org.freedesktop.Avahi). Every call is
// asynchronous, so the UI never waits for the bus; a bus without the daemon finds nothing and
// advertises nothing.
class AvahiDiscovery final : public ShareDiscovery {
public:
    explicit AvahiDiscovery(QDBusConnection bus = QDBusConnection::systemBus());

    std::unique_ptr<Advertisement> advertise(const std::string& controllerId, int port) override;
    QCoro::Task<std::vector<std::string>> find(std::string controllerId, std::chrono::milliseconds timeout) override;

    static constexpr const char* kService = "org.freedesktop.Avahi";

private:
    QDBusConnection bus_;
};

// One published service: an entry group with the service in it (a random name, the record of
// discovery_record.h), renamed on a name clash and published again when the daemon comes back.
class AvahiAdvertisement final : public QObject, public Advertisement {
    Q_OBJECT
public:
    AvahiAdvertisement(QDBusConnection bus, std::string controllerId, int port);
    ~AvahiAdvertisement() override;

private slots:
    void onGroupStateChanged(const QDBusMessage& message);

private:
    void publish();
    void addService();
    void freeGroup();

    QDBusConnection bus_;
    QList<QByteArray> txt_;
    QString name_;
    int port_;
    int clashes_ = 0;
    QString group_;
};

// One search for a controller id: browses the service type, resolves what it finds and keeps
// the address of every service whose TXT record names the id, until the daemon has nothing more
// for now.
class AvahiSearch final : public QObject {
    Q_OBJECT
public:
    AvahiSearch(QDBusConnection bus, std::string controllerId);
    ~AvahiSearch() override;

    void start();
    bool finished() const { return finished_; }
    // The distinct addresses found so far, in the order found.
    const std::vector<std::string>& found() const { return found_; }

signals:
    void done();

private slots:
    void onItemNew(const QDBusMessage& message);
    void onAllForNow(const QDBusMessage& message);
    void onFailure(const QDBusMessage& message);

private:
    void resolve(const QList<QVariant>& item);
    void onResolved(const QList<QVariant>& service);
    void finish();

    QDBusConnection bus_;
    std::string controllerId_;
    QString browser_;
    QList<QDBusMessage> early_;  // browser signals that came before its path was known
    int resolving_ = 0;
    bool allForNow_ = false;
    bool finished_ = false;
    std::vector<std::string> found_;
};

}  // namespace pacelark

#include "services/share/discovery/avahi_discovery.h"

#include "services/share/discovery/discovery_record.h"

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <qcoro/qcorosignal.h>

#include <algorithm>

namespace pacelark {
namespace {

constexpr const char* kServerPath = "/";
constexpr const char* kServer = "org.freedesktop.Avahi.Server";
constexpr const char* kEntryGroup = "org.freedesktop.Avahi.EntryGroup";
constexpr const char* kServiceBrowser = "org.freedesktop.Avahi.ServiceBrowser";
constexpr qint32 kAnyInterface = -1;
constexpr qint32 kAnyProtocol = -1;
constexpr qint32 kEntryGroupCollision = 3;
constexpr quint32 kResultLocal = 8;  // the service is on this computer
constexpr int kMaxClashes = 20;

using TxtRecord = QList<QByteArray>;

void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<TxtRecord>();
        return true;
    }();
    (void)registered;
}

QDBusMessage call(const QString& path, const char* interface, const char* method, const QList<QVariant>& arguments = {})
{
    auto message = QDBusMessage::createMethodCall(AvahiDiscovery::kService, path, interface, method);
    message.setArguments(arguments);
    return message;
}

// Runs `then` with the reply's arguments when the call succeeds; a failed call is dropped.
template <typename Then>
void whenAnswered(QDBusConnection& bus, const QDBusMessage& message, QObject* context, Then then)
{
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, then]() mutable {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        if (reply.type() == QDBusMessage::ReplyMessage)
            then(reply.arguments());
    });
}

QString serviceName(const QString& name, int clashes)
{
    return clashes == 0 ? name : name + QStringLiteral(" (%1)").arg(clashes + 1);
}

}  // namespace

AvahiDiscovery::AvahiDiscovery(QDBusConnection bus) : bus_(std::move(bus))
{
    registerTypes();
}

std::unique_ptr<Advertisement> AvahiDiscovery::advertise(const std::string& controllerId, int port)
{
    return std::make_unique<AvahiAdvertisement>(bus_, controllerId, port);
}

QCoro::Task<std::vector<std::string>> AvahiDiscovery::find(std::string controllerId, std::chrono::milliseconds timeout)
{
    auto search = std::make_unique<AvahiSearch>(bus_, std::move(controllerId));
    search->start();
    if (!search->finished())
        co_await qCoro(search.get(), &AvahiSearch::done, timeout);
    co_return search->found();
}

AvahiAdvertisement::AvahiAdvertisement(QDBusConnection bus, std::string controllerId, int port)
    : bus_(std::move(bus)), txt_(discovery_record::txtRecordFor(controllerId)), name_(discovery_record::instanceName()),
      port_(port)
{
    registerTypes();
    bus_.connect(AvahiDiscovery::kService, QString(), kEntryGroup, "StateChanged", this,
                 SLOT(onGroupStateChanged(QDBusMessage)));
    publish();
}

AvahiAdvertisement::~AvahiAdvertisement()
{
    freeGroup();
}

void AvahiAdvertisement::publish()
{
    if (!bus_.isConnected())
        return;
    whenAnswered(bus_, call(kServerPath, kServer, "EntryGroupNew"), this, [this](const QList<QVariant>& answer) {
        if (answer.isEmpty())
            return;
        group_ = answer.front().value<QDBusObjectPath>().path();
        addService();
    });
}

void AvahiAdvertisement::addService()
{
    const QList<QVariant> arguments = {
        kAnyInterface, kAnyProtocol, quint32(0), serviceName(name_, clashes_),
        QString::fromLatin1(ShareDiscovery::kServiceType), QString(), QString(), QVariant::fromValue(quint16(port_)),
        QVariant::fromValue(txt_),
    };
    whenAnswered(bus_, call(group_, kEntryGroup, "AddService", arguments), this, [this](const QList<QVariant>&) {
        bus_.send(call(group_, kEntryGroup, "Commit"));
    });
}

void AvahiAdvertisement::onGroupStateChanged(const QDBusMessage& message)
{
    if (message.path() != group_ || message.arguments().isEmpty())
        return;
    // Another service on the network has our name: publish under the next one.
    if (message.arguments().front().toInt() == kEntryGroupCollision && ++clashes_ < kMaxClashes)
        whenAnswered(bus_, call(group_, kEntryGroup, "Reset"), this, [this](const QList<QVariant>&) { addService(); });
}

void AvahiAdvertisement::freeGroup()
{
    if (!group_.isEmpty())
        bus_.send(call(group_, kEntryGroup, "Free"));
    group_.clear();
}

AvahiSearch::AvahiSearch(QDBusConnection bus, std::string controllerId)
    : bus_(std::move(bus)), controllerId_(std::move(controllerId))
{
    registerTypes();
}

AvahiSearch::~AvahiSearch()
{
    if (!browser_.isEmpty())
        bus_.send(call(browser_, kServiceBrowser, "Free"));
}

void AvahiSearch::start()
{
    if (!bus_.isConnected())
        return finish();
    // Subscribed before the browser exists: the daemon may signal before it answers with the path.
    for (const auto& [name, slot] : {std::pair{"ItemNew", SLOT(onItemNew(QDBusMessage))},
                                     std::pair{"AllForNow", SLOT(onAllForNow(QDBusMessage))},
                                     std::pair{"Failure", SLOT(onFailure(QDBusMessage))}})
        bus_.connect(AvahiDiscovery::kService, QString(), kServiceBrowser, name, this, slot);
    const QList<QVariant> arguments = {kAnyInterface, kAnyProtocol, QString::fromLatin1(ShareDiscovery::kServiceType),
                                       QString(), quint32(0)};
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call(kServerPath, kServer, "ServiceBrowserNew", arguments)), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return finish();  // no daemon
        browser_ = reply.arguments().front().value<QDBusObjectPath>().path();
        for (const auto& early : std::exchange(early_, {})) {
            if (early.member() == QLatin1String("ItemNew"))
                onItemNew(early);
            else if (early.member() == QLatin1String("AllForNow"))
                onAllForNow(early);
            else
                onFailure(early);
        }
    });
}

void AvahiSearch::onItemNew(const QDBusMessage& message)
{
    if (finished_)
        return;
    if (browser_.isEmpty())
        return early_.push_back(message);
    if (message.path() == browser_ && message.arguments().size() >= 5)
        resolve(message.arguments());
}

void AvahiSearch::onAllForNow(const QDBusMessage& message)
{
    if (finished_)
        return;
    if (browser_.isEmpty())
        return early_.push_back(message);
    if (message.path() != browser_)
        return;
    allForNow_ = true;
    if (resolving_ == 0)
        finish();
}

void AvahiSearch::onFailure(const QDBusMessage& message)
{
    if (finished_)
        return;
    if (browser_.isEmpty())
        return early_.push_back(message);
    if (message.path() == browser_)
        finish();
}

void AvahiSearch::resolve(const QList<QVariant>& item)
{
    // interface, protocol, name, type, domain; the address asked for in the protocol it was found in.
    const QList<QVariant> arguments = {item[0], item[1], item[2], item[3], item[4], item[1], quint32(0)};
    ++resolving_;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call(kServerPath, kServer, "ResolveService", arguments)), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        --resolving_;
        const QDBusMessage reply = watcher->reply();
        if (reply.type() == QDBusMessage::ReplyMessage)
            onResolved(reply.arguments());
        if (!finished_ && allForNow_ && resolving_ == 0)
            finish();
    });
}

void AvahiSearch::onResolved(const QList<QVariant>& service)
{
    // interface, protocol, name, type, domain, host, aprotocol, address, port, txt, flags
    if (finished_ || service.size() < 11)
        return;
    const discovery_record::ResolvedService resolved{service[7].toString(), service[8].toInt(),
                                                     qdbus_cast<TxtRecord>(service[9]),
                                                     (service[10].toUInt() & kResultLocal) != 0};
    const auto address = discovery_record::shareAddressOf(resolved, controllerId_);
    if (address && std::find(found_.begin(), found_.end(), *address) == found_.end())
        found_.push_back(*address);
}

void AvahiSearch::finish()
{
    if (finished_)
        return;
    finished_ = true;
    emit done();
}

}  // namespace pacelark

#include "services/share/discovery/discovery_record.h"

#include "services/peer_limits/network_addresses.h"
#include "utils/secure_random.h"

#include <QHostAddress>
#include <QPasswordDigestor>

#include <array>

namespace pacelark::discovery_record {
namespace {

constexpr int kSaltBytes = 16;
constexpr int kTagBytes = 16;
// About 15 ms on a laptop, on the UI thread: a display checks each service it finds once per
// lookup, while trying every id of six characters costs some two billion times as much.
constexpr int kIterations = 10'000;
const QByteArray kSaltKey = "s=";
const QByteArray kTagKey = "t=";
const QByteArray kIdKey = "id=";
// Keeps the hashes of this product apart from any other use of the same id and salt.
const QByteArray kContext = "pacelark local share 1:";

constexpr auto kBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray tagOf(const std::string& controllerId, const QByteArray& salt)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, QByteArray::fromStdString(controllerId),
                                              kContext + salt, kIterations, kTagBytes);
}

bool sameInConstantTime(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// The value of the first entry with `key`, if any.
std::optional<QByteArray> valueOf(const QList<QByteArray>& txt, const QByteArray& key)
{
    for (const auto& entry : txt) {
        if (entry.startsWith(key))
            return entry.mid(key.size());
    }
    return std::nullopt;
}

std::optional<QByteArray> decoded(const std::optional<QByteArray>& text, int bytes)
{
    if (!text)
        return std::nullopt;
    auto result = QByteArray::fromBase64Encoding(*text, kBase64 | QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.size() != bytes)
        return std::nullopt;
    return *result;
}

}  // namespace

QList<QByteArray> txtRecordFor(const std::string& controllerId)
{
    QByteArray salt(kSaltBytes, '\0');
    fillSecureRandom(reinterpret_cast<unsigned char*>(salt.data()), static_cast<std::size_t>(salt.size()));
    return {kSaltKey + salt.toBase64(kBase64), kTagKey + tagOf(controllerId, salt).toBase64(kBase64)};
}

QString instanceName()
{
    std::array<unsigned char, 4> suffix{};
    fillSecureRandom(suffix.data(), suffix.size());
    return QStringLiteral("Pacelark controller ")
         + QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(suffix.data()), suffix.size()).toHex());
}

bool names(const QList<QByteArray>& txt, const std::string& controllerId)
{
    const auto salt = decoded(valueOf(txt, kSaltKey), kSaltBytes);
    const auto tag = decoded(valueOf(txt, kTagKey), kTagBytes);
    if (salt && tag)
        return sameInConstantTime(tagOf(controllerId, *salt), *tag);
    // Published by a controller of the previous release.
    return txt.contains(kIdKey + QByteArray::fromStdString(controllerId));
}

std::optional<std::string> shareAddressOf(const ResolvedService& service, const std::string& controllerId)
{
    QHostAddress address;
    if (service.port <= 0 || service.port > 65535 || !address.setAddress(service.address))
        return std::nullopt;
    if (!names(service.txt, controllerId))
        return std::nullopt;
    const std::string port = std::to_string(service.port);
    if (service.onThisComputer)
        return "127.0.0.1:" + port;
    if (!peer_limits::isLocalNetworkAddress(address))
        return std::nullopt;
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4)
        return QHostAddress(v4).toString().toStdString() + ":" + port;
    if (address.isLinkLocal() || !address.scopeId().isEmpty())
        return std::nullopt;
    return "[" + address.toString().toStdString() + "]:" + port;
}

}  // namespace pacelark::discovery_record

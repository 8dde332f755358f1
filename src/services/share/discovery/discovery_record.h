#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <string>

namespace pacelark {

// What a shared controller publishes on the local network, and how a display reads what it
// finds there. The id is never published: the TXT record holds a random salt ("s=") and a keyed
// hash of the id with that salt ("t=", PBKDF2 with SHA-256), which a display that knows the id
// computes again and compares. The salt is new at every start, so nobody can look ids up in a
// table made beforehand; what is left to someone who does not know the id is trying ids one by
// one at the hash's cost each. The instance name is random too.
namespace discovery_record {

// The TXT record that lets displays that know `controllerId` find it.
QList<QByteArray> txtRecordFor(const std::string& controllerId);
// An instance name that says nothing about the controller ("Pacelark controller 3fa9c2d1").
QString instanceName();

// Whether a TXT record names `controllerId`: by its keyed hash, or (from controllers of the
// previous release, which published the id itself) by "id=<controllerId>".
bool names(const QList<QByteArray>& txt, const std::string& controllerId);

// A service found on the local network, as the DNS-SD service resolved it.
struct ResolvedService {
    QString address;
    int port = 0;
    QList<QByteArray> txt;
    bool onThisComputer = false;  // published by this computer
};

// Where a display reaches the share of `controllerId` that `service` is ("host:port"), or
// nothing when it is not that controller's or must not be connected to: a service of this
// computer is reached on loopback; any other only at a local-network address (never one on the
// internet), and not at an IPv6 link-local address, which would need its interface named.
std::optional<std::string> shareAddressOf(const ResolvedService& service, const std::string& controllerId);

}  // namespace discovery_record
}  // namespace pacelark

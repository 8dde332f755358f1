#pragma once

#include <QProcess>
#include <QString>

#include <memory>
#include <string>

namespace pacelark::testing {

// The Firestore-compatible emulator of tools/emulator as a child process on a free loopback
// port. Throws std::runtime_error with a clear message when it cannot start (for instance when
// `npm ci` has not been run in tools/emulator).
class EmulatorProcess {
public:
    EmulatorProcess();
    // Keeps its documents in `stateFile` across a graceful stop and start.
    explicit EmulatorProcess(QString stateFile);
    ~EmulatorProcess();
    EmulatorProcess(const EmulatorProcess&) = delete;
    EmulatorProcess& operator=(const EmulatorProcess&) = delete;

    int port() const { return port_; }
    // "127.0.0.1:<port>", the form of FIRESTORE_EMULATOR_HOST.
    std::string hostPort() const;
    // Kills the process at once, as a crash or a lost server would look.
    void kill();
    // Starts it again on the same port, with no documents (unless it has a state file).
    void restart();
    // Shuts it down as an operator would (its documents saved to the state file), and starts
    // it again later on the same port.
    void stop();
    void startAgain();

    // The folder holding the emulator's scripts and node_modules.
    static QString toolsDir();

private:
    void start(int port);
    std::unique_ptr<QProcess> process_;
    QString stateFile_;
    int port_ = 0;
};

// Runs tools/emulator/peer-client.js, the official Node client of the database, against the
// emulator and returns what it prints (trimmed). Throws std::runtime_error if it fails.
std::string runPeerClient(const EmulatorProcess& emulator, const QStringList& arguments);
// The same against any server of the protocol at "host:port" (without TLS); events of this
// process are handled while it runs.
std::string runPeerClient(const std::string& hostPort, const QStringList& arguments);
// Starts the Node client against "host:port" without waiting for it.
void startPeerClient(QProcess& process, const std::string& hostPort, const QStringList& arguments);

}  // namespace pacelark::testing

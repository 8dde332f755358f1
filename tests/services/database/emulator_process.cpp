/*
 * Runs the emulator, and the Node client that talks to it, as child processes of the test. start()
 * launches the script and waits for its "ready <port>" line; the port found there is kept, so
 * restart() and startAgain() come back at the same address. kill() ends the process at once, while
 * stop() lets it save first. Failures to start, stop or run surface as std::runtime_error.
 */
#include "emulator_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>

#include <stdexcept>

namespace pacelark::testing {
namespace {

constexpr int kStartTimeoutMs = 30000;

void requireInstalled()
{
    const QString modules = EmulatorProcess::toolsDir() + "/node_modules/@firestore-emulator/server";
    if (!QFileInfo::exists(modules))
        throw std::runtime_error("the Firestore emulator is not installed: run scripts/setup.sh "
                                 "(it runs `npm ci` in tools/emulator); missing " + modules.toStdString());
}

// Reading empties the process's buffers, so this is for building an error message once the output
// is needed for nothing else.
QString processOutput(QProcess& process)
{
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
}

}  // namespace

QString EmulatorProcess::toolsDir()
{
    return QStringLiteral(PACELARK_EMULATOR_DIR);
}

EmulatorProcess::EmulatorProcess() : EmulatorProcess(QString())
{
}

EmulatorProcess::EmulatorProcess(QString stateFile) : stateFile_(std::move(stateFile))
{
    // Checked first so that a missing npm install is reported as such, not as a node process that
    // ended early.
    requireInstalled();
    start(0);
}

EmulatorProcess::~EmulatorProcess()
{
    kill();
}

std::string EmulatorProcess::hostPort() const
{
    return "127.0.0.1:" + std::to_string(port_);
}

// Port 0 lets the emulator choose and gets one attempt. A fixed port gets up to 20, with a pause
// of 100 ms after each failure. A node that cannot be launched throws at once, since trying again
// would not help.
void EmulatorProcess::start(int port)
{
    // The port of a killed emulator can take a moment to come free.
    for (int attempt = 0; attempt < 20; ++attempt) {
        process_ = std::make_unique<QProcess>();
        process_->setWorkingDirectory(toolsDir());
        QStringList arguments{"start-emulator.js", QString::number(port)};
        if (!stateFile_.isEmpty())
            arguments << "--state" << stateFile_;
        process_->start("node", arguments);
        if (!process_->waitForStarted(kStartTimeoutMs))
            throw std::runtime_error("cannot run node for the emulator: " + process_->errorString().toStdString());
        QByteArray output;
        QElapsedTimer elapsed;
        elapsed.start();
        // Waits in slices of 100 ms so that an early exit or the time limit is noticed even when
        // nothing is printed. Output is gathered until a newline because the line may arrive in
        // pieces.
        while (!output.contains('\n') && process_->state() == QProcess::Running && elapsed.elapsed() < kStartTimeoutMs) {
            process_->waitForReadyRead(100);
            output += process_->readAllStandardOutput();
        }
        if (output.startsWith("ready ")) {
            // "ready 8080\n" loses its first six characters and the newline, leaving 8080.
            port_ = output.mid(6).trimmed().toInt();
            return;
        }
        kill();
        if (port == 0)
            break;
        QThread::msleep(100);
    }
    throw std::runtime_error("the emulator did not start on port " + std::to_string(port));
}

void EmulatorProcess::kill()
{
    // Does nothing when no process is held, so the destructor and restart() may call it after an
    // earlier kill() or stop().
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
    process_.reset();
}

void EmulatorProcess::stop()
{
    if (!process_)
        return;
    // Closing its standard input is the emulator's signal to save and end.
    process_->closeWriteChannel();
    // On a timeout process_ is still held, so the destructor can kill it.
    if (!process_->waitForFinished(10000))
        throw std::runtime_error("the emulator did not stop: " + processOutput(*process_).toStdString());
    process_.reset();
}

void EmulatorProcess::startAgain()
{
    // Returns at once if stop() was already called, so this works both on a stopped emulator and
    // on a running one.
    stop();
    start(port_);
}

void EmulatorProcess::restart()
{
    kill();
    start(port_);
}

std::string runPeerClient(const EmulatorProcess& emulator, const QStringList& arguments)
{
    return runPeerClient(emulator.hostPort(), arguments);
}

std::string runPeerClient(const std::string& hostPort, const QStringList& arguments)
{
    QProcess process;
    startPeerClient(process, hostPort, arguments);
    // The server may live in this very process and answer from its event loop.
    QElapsedTimer elapsed;
    elapsed.start();
    // Waits 10 ms at a time and handles events in between, for up to 60 seconds. The state is
    // checked as well because waitForFinished() also returns false for a process that has already
    // ended.
    while (!process.waitForFinished(10) && process.state() != QProcess::NotRunning && elapsed.elapsed() < 60000)
        QCoreApplication::processEvents();
    if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        throw std::runtime_error("the Node client failed: " + processOutput(process).toStdString());
    // Only standard output is returned; warnings on standard error stay out of the result.
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed().toStdString();
}

void startPeerClient(QProcess& process, const std::string& hostPort, const QStringList& arguments)
{
    process.setWorkingDirectory(EmulatorProcess::toolsDir());
    // Starts from the inherited environment so that node is still found through PATH, and must be
    // set before start() to take effect.
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("FIRESTORE_EMULATOR_HOST", QString::fromStdString(hostPort));
    process.setProcessEnvironment(environment);
    process.start("node", QStringList{"peer-client.js"} + arguments);
}

}  // namespace pacelark::testing

#include "app_under_test.h"

#include "support/temp_dirs.h"
#include "user_flows.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace pacelark::hostile {
namespace {

double statusMiB(qint64 pid, const char* field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(std::string(field).size())) / 1024.0;
    }
    return 0;
}

// The socket inode of the connection between the app's `appPort` and a peer's `peerPort`, in
// this network's table of TCP connections (0 when it has none: gone, or left to the kernel).
std::string connectionInode(int appPort, int peerPort)
{
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream file(table);
        std::string line;
        std::getline(file, line);
        while (std::getline(file, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
            const auto port = [](const std::string& hostPort) {
                const auto colon = hostPort.rfind(':');
                return colon == std::string::npos ? -1 : static_cast<int>(std::strtol(hostPort.c_str() + colon + 1, nullptr, 16));
            };
            if (port(local) == appPort && port(remote) == peerPort)
                return inode;
        }
    }
    return "0";
}

}  // namespace

AppUnderTest::AppUnderTest() : root_(testing::freshTempDir())
{
    using namespace e2e;
    process_ = std::make_unique<AppProcess>("app", AppSetup{.root = root_ + "/app"});
    process_->start();
    const CreatedSchedule schedule =
        createScheduleOnFirstStart(*process_, "Talks", {{"500", "Welcome", "05:00"}, {"1000", "Keynote", "10:00"}});
    controllerId_ = schedule.controllerId.toStdString();
    process_->click("backButton");
    process_->waitFor("scheduleListPage");
    process_->click("appBarMenuButton");
    process_->click("remoteControlActionItem");
    process_->click("ownScheduleRow");
    const QString line = process_->waitForValue("remoteControlLine", "text",
                                                [](const QString& t) { return t.startsWith("Remote control at http://"); });
    port_ = QRegularExpression(R"(:(\d+) ·)").match(line).captured(1).toInt();
    QFile keyFile(root_ + "/app/data/Pacelark/control_key");
    if (port_ <= 0 || !keyFile.open(QIODevice::ReadOnly))
        process_->fail("remote control did not say where it serves, or left no key: " + line);
    key_ = keyFile.readAll().trimmed().toStdString();
}

AppUnderTest::~AppUnderTest() = default;

double AppUnderTest::rssMiB() const
{
    return statusMiB(process_->pid(), "VmRSS:");
}

double AppUnderTest::peakRssMiB() const
{
    return statusMiB(process_->pid(), "VmHWM:");
}

std::optional<double> AppUnderTest::uiRoundTripMs()
{
    if (!process_->running())
        return std::nullopt;
    try {
        const qint64 asked = e2e::monotonicNowNs();
        process_->request({{"op", "clock"}});
        return static_cast<double>(e2e::monotonicNowNs() - asked) / 1e6;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool AppUnderTest::holdsConnectionFrom(int peerPort) const
{
    const std::string inode = connectionInode(port_, peerPort);
    if (inode == "0")
        return false;
    const QString wanted = QString::fromStdString("socket:[" + inode + "]");
    const QDir fds(QString("/proc/%1/fd").arg(process_->pid()));
    for (const QString& name : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        const std::string path = fds.filePath(name).toStdString();
        const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
        if (n > 0 && QString::fromLatin1(target, static_cast<int>(n)) == wanted)
            return true;
    }
    return false;
}

}  // namespace pacelark::hostile

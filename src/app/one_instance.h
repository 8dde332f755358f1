#pragma once

#include "app/instance/command_line.h"
#include "app/instance/display_windows.h"
#include "state/container.h"
#include "services/platform/instance_channel.h"
#include "utils/durable_file.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace pacelark {

struct AppRuntime;

// The folder whose files one app at a time may write: the preferences' folder in the user's
// data folder (XDG_DATA_HOME/pacelark).
QString appDataFolder();

// This run's hold on its data folder: the folder's lock, held until the process ends, and the
// channel through which later starts on the same folder hand over their command lines. What
// they ask for waits until the root window is up.
class InstanceHold : public QObject {
    Q_OBJECT
public:
    InstanceHold(std::optional<FileLock> lock, std::unique_ptr<InstanceChannelServer> channel);
    ~InstanceHold() override;

    // Opens the display window this run's own command line asks for, and from now on answers
    // later starts in the root window's app: it comes to the front and opens what they ask.
    void attach(AppRuntime& runtime, const CommandLine& own);
    // What a later start asked for; the app comes to the front.
    void take(const CommandLine& wanted);

private:
    void openDisplay(const CommandLine& wanted);

    std::optional<FileLock> lock_;
    std::unique_ptr<InstanceChannelServer> channel_;
    QPointer<DisplayWindows> windows_;
    QPointer<QWindow> main_;
    state::Container* container_ = nullptr;
    std::vector<CommandLine> waiting_;
};

// How a start ends that found its data folder taken.
struct InstanceClaim {
    // Set when this start has the folder: it runs as the folder's app.
    std::unique_ptr<InstanceHold> hold;
    // Otherwise the exit code: 0 once the running app has taken the command line.
    int exitCode = 0;
};

// Takes `folder` for this run, or hands `own` (the app's own options, checked) to the app that
// holds it and ends. A running app that does not answer yet (it is starting) is asked again
// until `patience` has passed; one that has ended meanwhile leaves the folder to this start.
// The lock is taken before anything in the folder is read or written.
InstanceClaim claimDataFolder(const QString& folder, const QStringList& own,
                              std::chrono::milliseconds patience = std::chrono::seconds(10));

}  // namespace pacelark

#pragma once

#include "engine/run_log/run_log.h"

#include <string>

namespace pacelark {

// How much run log a device keeps: past it the oldest runs are dropped. Shown in the report.
inline constexpr std::size_t kRunLogBytes = 1024 * 1024;

// The run log on this device's disk, replaced whole and crash-safe on every save. Paths are
// UTF-8. Not thread-safe.
class RunLogFile {
public:
    explicit RunLogFile(std::string path, std::size_t maxBytes = kRunLogBytes)
        : path_(std::move(path)), maxBytes_(maxBytes) {}

    // The runs of the file (none when there is none). A file with damaged lines gives the runs
    // it still holds and is moved aside whole first, so the next save loses nothing that was
    // written. Throws std::system_error when the file is there but cannot be read.
    RunLog load();
    // Writes `log`, first dropping from it the oldest runs past maxBytes. Throws
    // std::system_error when the file cannot be written; the old one then stays.
    void save(RunLog& log);

    const std::string& path() const { return path_; }
    std::size_t maxBytes() const { return maxBytes_; }

private:
    std::string path_;
    std::size_t maxBytes_;
};

// Where the app keeps its run log: run-log.jsonl in the app's data folder.
std::string defaultRunLogPath();

}  // namespace pacelark

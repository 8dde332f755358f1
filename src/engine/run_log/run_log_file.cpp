/*
 * Loads and saves the run log as one file, setting a damaged file aside on load and keeping the
 * caller's log in step with what was written on save.
 */
#include "engine/run_log/run_log_file.h"

#include "utils/durable_file.h"
#include "utils/move_aside.h"

#include <QStandardPaths>

#include <cerrno>
#include <system_error>

namespace pacelark {

RunLog RunLogFile::load()
{
    std::optional<std::string> text;
    bool damaged = false;
    try {
        // A save never writes more than maxBytes_; a bigger file is not this product's log.
        text = readFileIfPresent(path_, maxBytes_ * 2);
    } catch (const std::system_error& error) {
        // Too large counts as damaged and gives no runs; another error leaves the file where it
        // is.
        if (error.code() != std::errc::file_too_large)
            throw;
        damaged = true;
    }
    RunLogText read;
    if (text)
        read = readRunLogText(*text);
    if (damaged || read.damagedLines > 0)
        moveAside(QString::fromStdString(path_));
    return std::move(read.log);
}

void RunLogFile::save(RunLog& log)
{
    std::size_t dropped = 0;
    const std::string text = writeRunLogText(log, maxBytes_, &dropped);
    replaceFileDurably(path_, text);
    // Done after the write, so a save that throws leaves `log` whole. The dropped runs are the
    // first ones in it.
    log.runs.erase(log.runs.begin(), log.runs.begin() + static_cast<std::ptrdiff_t>(dropped));
}

std::string defaultRunLogPath()
{
    return (QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/run-log.jsonl").toStdString();
}

}  // namespace pacelark

#include "services/preferences/file_persister.h"

#include "utils/json_depth.h"

#include <QDir>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pacelark {
namespace {

using Json = nlohmann::json;

[[noreturn]] void fail(const std::string& what)
{
    throw PreferencesError(what + ": " + std::strerror(errno));
}

// Holds an exclusive lock on the lock file beside the preferences.
class FileLock {
public:
    explicit FileLock(const std::string& path)
    {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0)
            fail("cannot open preferences lock");
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd_);
                fail("cannot lock preferences");
            }
        }
    }
    ~FileLock() { ::close(fd_); }  // closing releases the lock
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

std::string readAll(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return {};
        fail("cannot open preferences");
    }
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            fail("cannot read preferences");
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

void writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail("cannot write preferences");
        done += static_cast<size_t>(n);
    }
}

Json parse(const std::string& text, const QString& path)
{
    if (text.empty())
        return Json::object();
    // Rewriting the file walks every value, so a value nested without bound must not get in.
    if (nestsDeeperThan(text))
        throw PreferencesError("preferences file is damaged");
    Json json = Json::parse(text, nullptr, false);
    if (!json.is_object())
        throw PreferencesDamagedError(path);
    return json;
}

std::map<std::string, PreferenceValue> toEntries(const Json& json)
{
    std::map<std::string, PreferenceValue> entries;
    for (const auto& [key, value] : json.items()) {
        if (value.is_string()) {
            entries[key] = value.get<std::string>();
        } else if (value.is_array()) {
            std::vector<std::string> list;
            for (const auto& item : value) {
                if (item.is_string())
                    list.push_back(item.get<std::string>());
            }
            entries[key] = std::move(list);
        }
    }
    return entries;
}

}  // namespace

FilePersister::FilePersister(QString path) : path_(std::move(path))
{
}

std::map<std::string, PreferenceValue> FilePersister::load()
{
    QDir().mkpath(QFileInfo(path_).absolutePath());
    const std::string path = path_.toStdString();
    FileLock lock(path + ".lock");
    return toEntries(parse(readAll(path), path_));
}

void FilePersister::write(const std::string& key, const PreferenceValue& value)
{
    const std::string path = path_.toStdString();
    const std::string temp = path + ".tmp";
    FileLock lock(path + ".lock");
    Json json = parse(readAll(path), path_);
    std::visit([&](const auto& v) { json[key] = v; }, value);

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        fail("cannot create preferences");
    try {
        writeAll(fd, json.dump());
        if (::fsync(fd) != 0)
            fail("cannot flush preferences");
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    if (::rename(temp.c_str(), path.c_str()) != 0)
        fail("cannot replace preferences");
    // Make the rename itself durable.
    const std::string dir = QFileInfo(path_).absolutePath().toStdString();
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace pacelark

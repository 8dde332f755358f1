/*
 * Renames a file and its companions to a shared new name, or throws after trying to put back what
 * had already moved. Each target keeps its companion's suffix, so the set still belongs together
 * under the new name.
 */
#include "utils/move_aside.h"

#include "utils/durable_file.h"

#include <QFileInfo>

#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

namespace pacelark {
namespace {

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// A name beside `file` that nothing has yet.
QString freeName(const QString& file, const QDateTime& now)
{
    const QString base = file + ".damaged-" + now.toUTC().toString("yyyyMMdd'T'HHmmss'Z'");
    QString name = base;
    // A second move within the same second gets "-2", the next "-3". A leftover "-wal" also makes
    // a name count as taken.
    for (int n = 2; QFileInfo::exists(name) || QFileInfo::exists(name + kCompanions[0]); ++n)
        name = base + "-" + QString::number(n);
    return name;
}

// Renames durably and never over another file; false when it cannot.
bool rename(const QString& from, const QString& to)
{
    try {
        renameDurably(from.toStdString(), to.toStdString());
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace

QString moveAside(const QString& file, const QDateTime& now)
{
    if (!QFileInfo::exists(file))
        throw std::runtime_error("there is no file " + file.toStdString());
    const QString target = freeName(file, now);
    std::vector<std::pair<QString, QString>> moved;
    auto undo = [&] {
        for (const auto& [from, to] : moved)
            rename(to, from);
    };
    // Companions go first and the file last, so the old name disappears only once each existing
    // companion has moved. A missing companion is skipped.
    for (const char* companion : kCompanions) {
        const QString from = file + companion;
        if (!QFileInfo::exists(from))
            continue;
        if (!rename(from, target + companion)) {
            undo();
            throw std::runtime_error("cannot rename " + from.toStdString());
        }
        moved.emplace_back(from, target + companion);
    }
    if (!rename(file, target)) {
        undo();
        throw std::runtime_error("cannot rename " + file.toStdString());
    }
    return target;
}

}  // namespace pacelark

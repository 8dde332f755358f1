// Another process of the app on the same embedded database file, for the tests:
//
//   sqlite_peer <file> set <document path> <JSON object>
//   sqlite_peer <file> write-many <collection path> <id prefix> <count>
//   sqlite_peer <file> commit-rounds <collection path> <count>
//       commits {"n": i} to the documents "a" and "b" of the collection together, for i = 1..count
//
// Exits 0 once every write has completed.
#include "services/database/sqlite/sqlite_database.h"

#include <QCoreApplication>
#include <qcoro/qcorotask.h>

#include <cstdio>
#include <string>

namespace {

using namespace pacelark::db;

QCoro::Task<void> run(SqliteDatabase& database, const QStringList& args)
{
    const QString command = args.value(2);
    if (command == "set" && args.size() == 5) {
        const auto path = DocumentPath::parse(args[3].toStdString());
        if (!path)
            throw DatabaseError(ErrorCode::InvalidArgument, "bad document path");
        co_await database.set(*path, Json::parse(args[4].toStdString()));
    } else if (command == "write-many" && args.size() == 6) {
        const auto path = CollectionPath::parse(args[3].toStdString());
        if (!path)
            throw DatabaseError(ErrorCode::InvalidArgument, "bad collection path");
        const int count = args[5].toInt();
        for (int i = 0; i < count; ++i) {
            Json content = Json::object();
            content["n"] = i;
            co_await database.set(*path->document(args[4].toStdString() + std::to_string(i)), std::move(content));
        }
    } else if (command == "commit-rounds" && args.size() == 5) {
        const auto path = CollectionPath::parse(args[3].toStdString());
        if (!path)
            throw DatabaseError(ErrorCode::InvalidArgument, "bad collection path");
        const int count = args[4].toInt();
        for (int i = 1; i <= count; ++i) {
            Json content = Json::object();
            content["n"] = i;
            // Built before the co_await: GCC 12 cannot keep a braced list alive across one.
            std::vector<DocumentWrite> writes;
            writes.push_back({*path->document("a"), content});
            writes.push_back({*path->document("b"), content});
            co_await database.commit(std::move(writes));
        }
    } else {
        throw DatabaseError(ErrorCode::InvalidArgument, "usage: sqlite_peer <file> set|write-many|commit-rounds ...");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int status = 1;
    // Named, so that what it captures outlives the coroutine's pauses.
    auto runAndQuit = [&]() -> QCoro::Task<void> {
        try {
            SqliteDatabase database(args.value(1));
            co_await run(database, args);
            status = 0;
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
        }
        app.quit();
    };
    auto task = runAndQuit();
    if (!task.isReady())
        app.exec();
    return status;
}

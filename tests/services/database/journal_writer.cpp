// A second app process for the write-journal tests. Writes {"v": <value>} to one document (a set)
// or to several (one commit) through a cloud database that keeps its journal in <folder>, prints
// "queued" once the write waits for the server, then quits on a "quit" line (as the app quits)
// or waits to be killed.
//   journal_writer <host:port> <project> <folder> <value> <document path>...
#include "services/database/firestore/firestore_database.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <iostream>
#include <string>

using namespace pacelark::db;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 6) {
        std::cerr << "usage: journal_writer <host:port> <project> <folder> <value> <document path>...\n";
        return 2;
    }
    firestore::FirestoreOptions options;
    options.journalFolder = QString::fromLocal8Bit(argv[3]);
    auto database = std::make_unique<firestore::FirestoreDatabase>(
        firestore::FirestoreEndpoint::emulatorAt(argv[1], argv[2]), options);
    const Json content = {{"v", std::stoll(argv[4])}};
    std::vector<DocumentWrite> writes;
    for (int i = 5; i < argc; ++i)
        writes.push_back({*DocumentPath::parse(argv[i]), content});
    auto writing = writes.size() == 1 ? database->set(writes.front().path, content) : database->commit(writes);
    // One set or one commit: one batch waits, however many documents it writes.
    if (database->pendingWrites() != 1) {
        std::cerr << "the write does not wait\n";
        return 1;
    }
    std::cout << "queued" << std::endl;

    QSocketNotifier input(fileno(stdin), QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        if (!std::getline(std::cin, line) || line == "quit")
            app.quit();
    });
    app.exec();
    database.reset();
    return 0;
}

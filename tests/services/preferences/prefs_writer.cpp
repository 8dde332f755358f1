// Test helper: writes preferences in a loop until killed. Arguments: <file> <prefix>.
// Values are "<prefix>:<n>" with n counting up, each key in turn.
#include "services/preferences/file_persister.h"
#include "services/preferences/preferences_store.h"

#include <QCoreApplication>
#include <qcoro/qcorotask.h>

#include <cstdio>
#include <string>

namespace {

void announceReady()
{
    std::puts("ready");
    std::fflush(stdout);
}

QCoro::Task<void> writeForever(QString file, std::string prefix)
{
    auto store = co_await pacelark::PreferencesStore::open(std::make_unique<pacelark::FilePersister>(file));
    announceReady();
    for (long n = 0;; ++n) {
        const std::string key = prefix + std::to_string(n % 5);
        const std::string value = prefix + ":" + std::to_string(n);
        std::vector<std::string> list;  // GCC 12 rejects initializer lists inside co_await
        list.push_back(value);
        list.push_back("second");
        if (n % 2)
            co_await store->setString(key, value);
        else
            co_await store->setStringList(key, std::move(list));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    auto task = writeForever(QString::fromLocal8Bit(argv[1]), argv[2]);
    return app.exec();
}

// The preferences file: any bytes in it are either loaded or refused as damaged, and a write
// into a loaded file keeps every other entry.
#include "fuzz_support.h"

#include "services/preferences/file_persister.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace pacelark;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("preferences.json");
    {
        QFile file(path);
        fuzz::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the file can be written");
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    FilePersister persister(path);
    std::map<std::string, PreferenceValue> loaded;
    try {
        loaded = persister.load();
    } catch (const PreferencesError&) {
        return 0;
    }
    persister.write("fuzz_written", PreferenceValue(std::string("value")));
    auto expected = loaded;
    expected["fuzz_written"] = std::string("value");
    fuzz::require(persister.load() == expected, "a write keeps every other entry");
    return 0;
}

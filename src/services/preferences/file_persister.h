#pragma once

#include "services/preferences/preferences_store.h"

#include <QString>

namespace pacelark {

// Keeps preferences in one JSON file. Every write re-reads the file under an exclusive lock,
// changes one key and atomically replaces the file, so a crash leaves the old or the new file
// and two processes writing different keys lose neither.
class FilePersister final : public PreferencesPersister {
public:
    explicit FilePersister(QString path);
    std::map<std::string, PreferenceValue> load() override;
    void write(const std::string& key, const PreferenceValue& value) override;

private:
    QString path_;
};

}  // namespace pacelark

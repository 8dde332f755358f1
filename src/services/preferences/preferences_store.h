#pragma once

#include <QString>
#include <QThreadPool>
#include <qcoro/qcorotask.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pacelark {

using PreferenceValue = std::variant<std::string, std::vector<std::string>>;

// Writes one key's value into the persisted file. Runs on the store's writer thread.
class PreferencesPersister {
public:
    virtual ~PreferencesPersister() = default;
    virtual std::map<std::string, PreferenceValue> load() = 0;
    // Persists `value` under `key`, keeping every other key as it is on disk.
    virtual void write(const std::string& key, const PreferenceValue& value) = 0;
};

// Raised when the preferences cannot be read or written.
struct PreferencesError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Raised when the preferences file holds something that is not preferences.
struct PreferencesDamagedError : PreferencesError {
    explicit PreferencesDamagedError(QString file)
        : PreferencesError("preferences file is damaged: " + file.toStdString()), path(std::move(file)) {}
    QString path;
};

// The device's key-value preferences: texts and text lists by key, answered from an in-memory
// copy. A write changes the copy at once and completes when the value is persisted. Use from
// the UI thread only.
class PreferencesStore {
public:
    // Opens the store and loads its in-memory copy. Throws PreferencesError when the file
    // cannot be read.
    static QCoro::Task<std::shared_ptr<PreferencesStore>> open(std::unique_ptr<PreferencesPersister> persister);
    // The store of this user, in the application's data directory.
    static QCoro::Task<std::shared_ptr<PreferencesStore>> openDefault();
    static QString defaultFilePath();

    ~PreferencesStore();

    std::optional<std::string> getString(const std::string& key) const;
    std::optional<std::vector<std::string>> getStringList(const std::string& key) const;

    QCoro::Task<void> setString(const std::string& key, std::string value);
    QCoro::Task<void> setStringList(const std::string& key, std::vector<std::string> value);

    // Blocks until every write started so far is on disk.
    void finishWrites();

private:
    explicit PreferencesStore(std::unique_ptr<PreferencesPersister> persister);
    QCoro::Task<void> persist(std::string key, PreferenceValue value);

    std::shared_ptr<PreferencesPersister> persister_;
    std::map<std::string, PreferenceValue> entries_;
    // One writer thread keeps writes in the order they were made.
    std::unique_ptr<QThreadPool> writer_;
};

}  // namespace pacelark

#include "services/preferences/preferences_store.h"

#include "services/preferences/file_persister.h"

#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

#include <exception>

namespace pacelark {

PreferencesStore::PreferencesStore(std::unique_ptr<PreferencesPersister> persister)
    : persister_(std::move(persister)), writer_(std::make_unique<QThreadPool>())
{
    writer_->setMaxThreadCount(1);
}

PreferencesStore::~PreferencesStore()
{
    // Pending writes finish before the store goes: a write that was started is never lost.
    finishWrites();
}

void PreferencesStore::finishWrites()
{
    writer_->waitForDone();
}

QString PreferencesStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/pacelark/preferences.json";
}

QCoro::Task<std::shared_ptr<PreferencesStore>> PreferencesStore::openDefault()
{
    return open(std::make_unique<FilePersister>(defaultFilePath()));
}

QCoro::Task<std::shared_ptr<PreferencesStore>> PreferencesStore::open(std::unique_ptr<PreferencesPersister> persister)
{
    std::shared_ptr<PreferencesStore> store(new PreferencesStore(std::move(persister)));
    // Read here rather than on the writer thread: the file is small, and start-up waits for
    // it anyway, so a thread started and a turn of the event loop would only add to that wait.
    // Nothing can be writing yet: the writer thread starts with the first write.
    store->entries_ = store->persister_->load();
    co_return store;
}

std::optional<std::string> PreferencesStore::getString(const std::string& key) const
{
    auto it = entries_.find(key);
    if (it == entries_.end())
        return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&it->second))
        return *text;
    return std::nullopt;
}

std::optional<std::vector<std::string>> PreferencesStore::getStringList(const std::string& key) const
{
    auto it = entries_.find(key);
    if (it == entries_.end())
        return std::nullopt;
    if (const auto* list = std::get_if<std::vector<std::string>>(&it->second))
        return *list;
    return std::nullopt;
}

QCoro::Task<void> PreferencesStore::setString(const std::string& key, std::string value)
{
    entries_[key] = value;
    return persist(key, std::move(value));
}

QCoro::Task<void> PreferencesStore::setStringList(const std::string& key, std::vector<std::string> value)
{
    entries_[key] = value;
    return persist(key, std::move(value));
}

QCoro::Task<void> PreferencesStore::persist(std::string key, PreferenceValue value)
{
    auto persister = persister_;
    auto writing = QtConcurrent::run(writer_.get(), [persister, key = std::move(key), value = std::move(value)]() {
        try {
            persister->write(key, value);
            return std::exception_ptr();
        } catch (...) {
            return std::current_exception();
        }
    });
    if (std::exception_ptr failure = co_await writing)
        std::rethrow_exception(failure);
}

}  // namespace pacelark

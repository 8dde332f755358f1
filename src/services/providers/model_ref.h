#pragma once

#include "services/providers/cloud_errors.h"
#include "services/database/document_database.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pacelark {

// A document of `database` that holds records of type T (a cloud record with fromMap and toMap).
template <typename T>
class ModelDoc {
public:
    using Ptr = std::shared_ptr<const T>;
    ModelDoc(db::DocumentPath path, std::shared_ptr<db::DocumentDatabase> database)
        : path_(std::move(path)), database_(std::move(database))
    {
    }

    const db::DocumentPath& path() const { return path_; }

    // The record, or nothing when the document does not exist. A document the record type
    // rejects fails with the decoding error.
    QCoro::Task<std::optional<Ptr>> get() const
    {
        auto path = path_;
        auto database = database_;  // kept alive while the read runs
        auto content = co_await database->get(path);
        if (!content)
            co_return std::nullopt;
        co_return T::fromMap(*content);
    }

    // Replaces the whole document with the record's map form.
    QCoro::Task<void> set(Ptr record) const
    {
        auto path = path_;
        auto database = database_;
        co_await database->set(path, record->toMap());
    }

    // Records of every change; documents that do not exist or cannot be read as T are skipped.
    // onState follows how the listen stands.
    db::ListenRegistration listen(std::function<void(Ptr)> onRecord, db::ListenStateCallback onState = {}) const
    {
        return database_->listen(
            path_,
            [onRecord = std::move(onRecord)](std::optional<db::Json> content) {
                if (!content)
                    return;
                Ptr record;
                try {
                    record = T::fromMap(*content);
                } catch (const std::exception&) {
                    return;  // an unreadable version leaves the last good record in place
                }
                onRecord(std::move(record));
            },
            [](std::exception_ptr) {}, std::move(onState));
    }

private:
    db::DocumentPath path_;
    std::shared_ptr<db::DocumentDatabase> database_;
};

// A collection of `database` whose documents hold records of type T.
template <typename T>
class ModelCollection {
public:
    using Ptr = std::shared_ptr<const T>;
    using Entries = std::vector<std::pair<std::string, Ptr>>;
    ModelCollection(db::CollectionPath path, std::shared_ptr<db::DocumentDatabase> database)
        : path_(std::move(path)), database_(std::move(database))
    {
    }

    static Entries decode(const std::vector<db::Document>& documents)
    {
        Entries entries;
        for (const auto& d : documents)
            entries.emplace_back(d.id, T::fromMap(d.data));
        return entries;
    }

    QCoro::Task<Entries> getAll() const
    {
        auto path = path_;
        auto database = database_;  // kept alive while the read runs
        auto documents = co_await database->getAll(path);
        co_return decode(documents);
    }

    // Every document after each change; a change that holds an unreadable document is skipped.
    db::ListenRegistration listen(std::function<void(Entries)> onEntries) const
    {
        return database_->listenAll(
            path_,
            [onEntries = std::move(onEntries)](std::vector<db::Document> documents) {
                Entries entries;
                try {
                    entries = decode(documents);
                } catch (const std::exception&) {
                    return;
                }
                onEntries(std::move(entries));
            },
            [](std::exception_ptr) {});
    }

private:
    db::CollectionPath path_;
    std::shared_ptr<db::DocumentDatabase> database_;
};

// Typed references; ids are checked to be single path segments, so a typed id can never
// address another document.
std::optional<db::DocumentPath> controllerPath(const std::string& controllerId);
// The controller's live cues for its displays (message, flash, blackout, titles).
std::optional<db::DocumentPath> cuesPath(const std::string& controllerId);
// The controller's branding for its displays (logo, background, accent).
std::optional<db::DocumentPath> brandingPath(const std::string& controllerId);
std::optional<db::CollectionPath> schedulesPath(const std::string& controllerId);
std::optional<db::DocumentPath> schedulePath(const std::string& controllerId, const std::string& scheduleId);

}  // namespace pacelark

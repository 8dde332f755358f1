#pragma once

#include "services/providers/cloud_errors.h"
#include "services/providers/default_database.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pacelark {

// A document that holds records of type T (a cloud record with fromMap and toMap), in the
// default database unless another is given.
template <typename T>
class ModelDoc {
public:
    using Ptr = std::shared_ptr<const T>;
    explicit ModelDoc(db::DocumentPath path, std::shared_ptr<db::DocumentDatabase> database = nullptr)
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
        auto content = co_await (database ? *database : defaultDatabase()).get(path);
        if (!content)
            co_return std::nullopt;
        co_return T::fromMap(*content);
    }

    // Replaces the whole document with the record's map form.
    QCoro::Task<void> set(Ptr record) const { return database().set(path_, record->toMap()); }

    // Records of every change; documents that do not exist or cannot be read as T are skipped.
    // onState follows how the listen stands.
    db::ListenRegistration listen(std::function<void(Ptr)> onRecord, db::ListenStateCallback onState = {}) const
    {
        return database().listen(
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
    db::DocumentDatabase& database() const { return database_ ? *database_ : defaultDatabase(); }

    db::DocumentPath path_;
    std::shared_ptr<db::DocumentDatabase> database_;
};

// A collection of the default database whose documents hold records of type T.
template <typename T>
class ModelCollection {
public:
    using Ptr = std::shared_ptr<const T>;
    using Entries = std::vector<std::pair<std::string, Ptr>>;
    explicit ModelCollection(db::CollectionPath path) : path_(std::move(path)) {}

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
        auto documents = co_await defaultDatabase().getAll(path);
        co_return decode(documents);
    }

    // Every document after each change; a change that holds an unreadable document is skipped.
    db::ListenRegistration listen(std::function<void(Entries)> onEntries) const
    {
        return defaultDatabase().listenAll(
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
};

// Typed references; ids are checked to be single path segments, so a typed id can never
// address another document.
std::optional<db::DocumentPath> controllerPath(const std::string& controllerId);
std::optional<db::CollectionPath> schedulesPath(const std::string& controllerId);
std::optional<db::DocumentPath> schedulePath(const std::string& controllerId, const std::string& scheduleId);

}  // namespace pacelark

#pragma once

#include "services/database/database_error.h"
#include "services/database/document_path.h"
#include "utils/clock_offset.h"

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pacelark::db {

using Json = nlohmann::ordered_json;

// One document of a collection: its id and its content (a JSON object).
struct Document {
    std::string id;
    Json data;

    friend bool operator==(const Document&, const Document&) = default;
};

// How a listen stands with its database. A listen starts Connecting; it is Live while its events
// follow the database's current content; Reconnecting while it has lost the database (or failed
// for a passing reason) and tries again by itself, its last event still standing; Failed when it
// has ended for good (its onError follows).
enum class ListenState {
    Connecting,
    Live,
    Reconnecting,
    Failed,
};

using ListenStateCallback = std::function<void(ListenState)>;

// One write of a commit: the document's new content (a JSON object), or nothing to delete it.
struct DocumentWrite {
    DocumentPath path;
    std::optional<Json> content;
};

// An active listen. Destroying it or calling cancel() stops its events; once cancelled, its
// callbacks are never called again (not even events already on their way).
class ListenRegistration {
public:
    ListenRegistration() = default;
    explicit ListenRegistration(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    ~ListenRegistration() { cancel(); }
    ListenRegistration(ListenRegistration&& other) noexcept;
    ListenRegistration& operator=(ListenRegistration&& other) noexcept;
    ListenRegistration(const ListenRegistration&) = delete;
    ListenRegistration& operator=(const ListenRegistration&) = delete;

    void cancel();
    bool active() const { return static_cast<bool>(cancel_); }

private:
    std::function<void()> cancel_;
};

// The document database the product uses: documents at paths, each a JSON object written and
// read whole. Contents are map forms: objects, arrays, integers, strings and nulls (booleans and
// floating-point numbers are stored too). Object members come back in ascending byte order of
// their keys, whatever order they were written in.
//
// Threading: call from the UI thread only. Tasks complete on the UI thread. Listen events and
// errors arrive on the UI thread from its event loop, never from inside the call that started
// the listen. Failures are DatabaseError exceptions (thrown from the tasks, passed to onError).
class DocumentDatabase {
public:
    virtual ~DocumentDatabase() = default;

    // The document's content, or nothing when it does not exist.
    virtual QCoro::Task<std::optional<Json>> get(const DocumentPath& path) = 0;
    // Replaces the whole document (creating it if needed); completes when the database has
    // taken the write. Content must be a JSON object.
    virtual QCoro::Task<void> set(const DocumentPath& path, Json content) = 0;
    // Deletes the document; deleting a missing document succeeds.
    virtual QCoro::Task<void> remove(const DocumentPath& path) = 0;
    // Applies every write, in order, or none of them: a reader never sees some without the
    // others. Completes when the database has taken them all; fails as set would, with nothing
    // written. An empty commit completes at once.
    virtual QCoro::Task<void> commit(std::vector<DocumentWrite> writes) = 0;
    // Calls onEvent with the current content (nothing: the document does not exist) first and
    // after every change. onError ends the listen. onState hears each change of the listen's
    // state, from the event loop like the events.
    virtual ListenRegistration listen(const DocumentPath& path, std::function<void(std::optional<Json>)> onEvent,
                                      std::function<void(std::exception_ptr)> onError, ListenStateCallback onState = {})
        = 0;
    // Every document directly in the collection, in ascending id order.
    virtual QCoro::Task<std::vector<Document>> getAll(const CollectionPath& path) = 0;
    // Calls onEvent with every document of the collection (as getAll gives them) first and after
    // every change. onError ends the listen; onState as for listen.
    virtual ListenRegistration listenAll(const CollectionPath& path, std::function<void(std::vector<Document>)> onEvent,
                                         std::function<void(std::exception_ptr)> onError,
                                         ListenStateCallback onState = {})
        = 0;
    // The number of documents directly in the collection, counted by the database.
    virtual QCoro::Task<std::int64_t> count(const CollectionPath& path) = 0;

    // Writes made through this object that the database has not taken yet (waiting, kept on
    // disk, or on their way), counted as batches: a set, a remove or a whole commit counts once,
    // however many documents it writes. Always 0 where a write completes once stored.
    virtual std::size_t pendingWrites() const { return 0; }
    // Calls onChange with the new pendingWrites() whenever it changes, from the event loop (never
    // from inside set, remove or commit), until the registration ends.
    virtual ListenRegistration watchPendingWrites(std::function<void(std::size_t)> onChange)
    {
        (void)onChange;
        return {};
    }

    // Calls onSample with each exchange that told the server's clock (see ClockSample), from
    // the event loop, until the registration ends. A database on this computer has no other
    // clock: it never calls.
    virtual ListenRegistration watchClockSamples(std::function<void(const ClockSample&)> onSample)
    {
        (void)onSample;
        return {};
    }
    // Asks the server's clock once more with a cheap read (never a write) of a document this
    // object has already read, listened to or written; nothing before there is one, while such
    // a read is on its way, or for a database on this computer.
    virtual void sampleClock() {}
};

}  // namespace pacelark::db

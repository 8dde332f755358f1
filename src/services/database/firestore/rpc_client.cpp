/*
 * Makes Firestore calls on gRPC's callback API and carries their answers to the UI thread. A
 * call's state owns its context, request and buffers and is registered before the call starts;
 * when gRPC reports the end, the answer is posted to the mailbox and the state leaves the
 * registry. The answer callbacks hold no pointer to the RpcClient, only shared state such as the
 * clock handler. Shutdown closes the mailbox first, then cancels the registered calls and waits
 * for their states to be destroyed.
 */
#include "services/database/firestore/rpc_client.h"

#include <chrono>
#include <cstdint>

namespace pacelark::db::firestore {
namespace {

std::shared_ptr<grpc::Channel> makeChannel(const FirestoreEndpoint& endpoint)
{
    grpc::ChannelArguments args;
    // A connection of our own, never shared with another client in this process.
    args.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
    const int maxDelay = static_cast<int>(endpoint.maxChannelReconnectDelay.count());
    // The first and the smallest delay are held to the maximum, so the three settings cannot
    // contradict each other: a maximum of 400 gives 400 for all three, one of 10000 gives 1000,
    // 1000 and 10000.
    args.SetInt(GRPC_ARG_INITIAL_RECONNECT_BACKOFF_MS, std::min(1000, maxDelay));
    args.SetInt(GRPC_ARG_MIN_RECONNECT_BACKOFF_MS, std::min(1000, maxDelay));
    args.SetInt(GRPC_ARG_MAX_RECONNECT_BACKOFF_MS, maxDelay);
    // Pings on a quiet connection find a dead one (a dropped network, a wake from sleep) within
    // a ping period and its timeout. Only while calls are open, as the service asks, and on
    // however long a listen stays silent.
    args.SetInt(GRPC_ARG_KEEPALIVE_TIME_MS, static_cast<int>(endpoint.keepaliveTime.count()));
    args.SetInt(GRPC_ARG_KEEPALIVE_TIMEOUT_MS, static_cast<int>(endpoint.keepaliveTimeout.count()));
    args.SetInt(GRPC_ARG_KEEPALIVE_PERMIT_WITHOUT_CALLS, 0);
    args.SetInt(GRPC_ARG_HTTP2_MAX_PINGS_WITHOUT_DATA, 0);
    // Without a value here, gRPC's own default limit on the size of one received message stays in
    // force.
    if (endpoint.maxReceiveMessageBytes)
        args.SetMaxReceiveMessageSize(*endpoint.maxReceiveMessageBytes);
    const auto credentials = endpoint.secure ? grpc::SslCredentials(grpc::SslCredentialsOptions())
                                             : grpc::InsecureChannelCredentials();
    return grpc::CreateCustomChannel(endpoint.target, credentials, args);
}

// Reads every response of a server-streaming call, then hands them and the status to the UI
// thread. Owns itself (through the registry and self_) until the call is over.
template <typename Request, typename Response>
class CollectingReader final : public grpc::ClientReadReactor<Response> {
public:
    using Done = std::function<void(grpc::Status, std::vector<Response>)>;
    using Starter = void (v1::Firestore::Stub::async_interface::*)(grpc::ClientContext*, const Request*,
                                                                     grpc::ClientReadReactor<Response>*);

    // Serves any server-streaming method of the stub: `starter` picks the method. self_ and the
    // registry entry are set before StartCall, because from then on OnDone may run on a gRPC
    // thread at any moment. The first read is queued ahead of the call, which gRPC allows.
    static void start(const RpcContext& rpc, Starter starter, const Request& request, Done done)
    {
        auto reader = std::shared_ptr<CollectingReader>(new CollectingReader(rpc, request, std::move(done)));
        reader->self_ = reader;
        rpc.prepare(reader->context_, false);
        rpc.registry->add(std::shared_ptr<grpc::ClientContext>(reader, &reader->context_));
        (rpc.stub->async()->*starter)(&reader->context_, &reader->request_, reader.get());
        reader->StartRead(&reader->current_);
        reader->StartCall();
    }

    void OnReadDone(bool ok) override
    {
        if (!ok)
            return;
        // Counts encoded bytes, not the memory the parsed messages take. It must come before the
        // move, which leaves current_ with unspecified content.
        kept_ += current_.ByteSizeLong();
        responses_.push_back(std::move(current_));
        current_.Clear();
        // Reaching a limit exactly is allowed: with 100 responses as the limit, the 101st trips
        // it. Responses are counted whether or not they carry a document, and a limit without a
        // value is not applied.
        if ((maxResponses_ && responses_.size() > *maxResponses_) || (maxBytes_ && kept_ > *maxBytes_)) {
            // More than is kept from this server: the read fails rather than hold it all.
            overflowed_ = true;
            responses_.clear();
            context_.TryCancel();
            // No further read is started, so OnReadDone does not run again; the cancelled call
            // still ends in OnDone, which reports the overflow.
            return;
        }
        this->StartRead(&current_);
    }

    void OnDone(const grpc::Status& given) override
    {
        // After our own TryCancel the given status would normally say only that the call was
        // cancelled, so the real reason replaces it. The caller then gets an empty list, as the
        // responses were cleared.
        const grpc::Status status = overflowed_
            ? grpc::Status(grpc::StatusCode::RESOURCE_EXHAUSTED, "the server sent more than is kept from it")
            : given;
        // Everything is moved into the task, so the task does not depend on this reader, which may
        // be destroyed before the UI thread runs it. Responses read before a failure are passed on
        // along with the failed status.
        mailbox_->post([done = std::move(done_), status, responses = std::move(responses_)]() mutable {
            done(status, std::move(responses));
        });
        registry_->remove(&context_);
        const auto self = std::move(self_);
    }

private:
    CollectingReader(const RpcContext& rpc, const Request& request, Done done)
        : ticket_(rpc.registry), request_(request), done_(std::move(done)), mailbox_(rpc.mailbox),
          registry_(rpc.registry), maxResponses_(rpc.endpoint.maxKeptDocuments), maxBytes_(rpc.endpoint.maxKeptBytes)
    {
    }

    CallRegistry::Ticket ticket_;
    grpc::ClientContext context_;
    Request request_;
    Response current_;
    std::vector<Response> responses_;
    Done done_;
    std::shared_ptr<MainThreadMailbox> mailbox_;
    std::shared_ptr<CallRegistry> registry_;
    std::optional<std::size_t> maxResponses_;
    std::optional<std::size_t> maxBytes_;
    std::size_t kept_ = 0;
    bool overflowed_ = false;
    std::shared_ptr<CollectingReader> self_;
};

// Commit's context lives in the state that its completion callback owns.
struct CommitCall {
    explicit CommitCall(std::shared_ptr<CallRegistry> registry) : ticket(std::move(registry)) {}
    CallRegistry::Ticket ticket;
    grpc::ClientContext context;
    v1::CommitRequest request;
    v1::CommitResponse response;
};

// The server's time in an answer. Nothing for a time no clock could show (from a server that
// is wrong or hostile): it would overflow the conversion.
std::optional<Instant> instantOf(const google::protobuf::Timestamp& time)
{
    // The bound is 316,224,000,000 seconds, or about 3.2e17 microseconds, well within the 9.2e18
    // that a signed 64-bit count can hold.
    constexpr std::int64_t kTenThousandYears = 10'000LL * 366 * 24 * 3600;
    if (time.seconds() > kTenThousandYears || time.seconds() < -kTenThousandYears || time.nanos() < 0
        || time.nanos() >= 1'000'000'000)
        return std::nullopt;
    // Nanoseconds are cut to whole microseconds: 1,999 becomes 1.
    return Instant(std::chrono::seconds(time.seconds()) + std::chrono::microseconds(time.nanos() / 1000));
}

// Passes on one exchange that told the server's time; on the UI thread, as the answer arrives.
template <typename Samples>
void tellClock(const Samples& samples, Instant sent, std::optional<Instant> server)
{
    // The handler is looked up when the answer is delivered, not when the call was made, so one
    // installed in between still hears the sample. The local arrival time is also taken here and
    // so includes any wait in the mailbox.
    if (server && *samples)
        (*samples)(ClockSample{sent, *server, clock::localNow()});
}

template <typename Response>
std::optional<Instant> readTimeOf(const std::vector<Response>& responses)
{
    // The first response that carries a read time decides, even if instantOf then rejects that
    // time; later ones are not tried.
    for (const auto& response : responses) {
        if (response.has_read_time())
            return instantOf(response.read_time());
    }
    return std::nullopt;
}

std::optional<DatabaseError> errorOf(const grpc::Status& status)
{
    if (status.ok())
        return std::nullopt;
    return errorFromStatus(status);
}

}  // namespace

DatabaseError errorFromStatus(const grpc::Status& status)
{
    const int code = static_cast<int>(status.error_code());
    // The cast relies on ErrorCode using gRPC's numbers, 1 to 16. Anything else becomes Unknown,
    // and that includes 0 (OK), so callers check for success first, as errorOf does.
    const auto known = code >= 1 && code <= 16 ? static_cast<ErrorCode>(code) : ErrorCode::Unknown;
    return DatabaseError(known, status.error_message());
}

CallRegistry::Ticket::Ticket(std::shared_ptr<CallRegistry> registry) : registry_(std::move(registry))
{
    std::lock_guard lock(registry_->mutex_);
    ++registry_->alive_;
}

CallRegistry::Ticket::~Ticket()
{
    // The count changes under the mutex that cancelAllAndWait waits with, so its wake-up cannot be
    // missed. The lock is released at the end of this body, before registry_ drops what may be the
    // last reference to the mutex's owner.
    std::lock_guard lock(registry_->mutex_);
    if (--registry_->alive_ == 0)
        registry_->idle_.notify_all();
}

void CallRegistry::add(std::shared_ptr<grpc::ClientContext> context)
{
    bool cancel = false;
    {
        std::lock_guard lock(mutex_);
        // Read under the same lock as the insertion: a call is either listed before shutdown
        // copies the map, and is cancelled there, or it sees the flag and is cancelled here.
        cancel = shuttingDown_;
        contexts_.emplace(context.get(), context);
    }
    if (cancel)
        context->TryCancel();
}

void CallRegistry::remove(grpc::ClientContext* context)
{
    // Declared before the lock so that it is destroyed after the unlock. Dropping the last
    // reference to a call's state runs ~Ticket, which locks this same mutex and would deadlock
    // otherwise.
    std::shared_ptr<grpc::ClientContext> last;
    std::lock_guard lock(mutex_);
    if (auto it = contexts_.find(context); it != contexts_.end()) {
        last = std::move(it->second);
        contexts_.erase(it);
    }
}

void CallRegistry::cancelAllAndWait(std::chrono::milliseconds timeout)
{
    // Copies the references so that cancelling can go on without the lock while calls that finish
    // remove themselves from contexts_.
    std::vector<std::shared_ptr<grpc::ClientContext>> running;
    {
        std::lock_guard lock(mutex_);
        shuttingDown_ = true;
        for (const auto& [raw, context] : contexts_)
            running.push_back(context);
    }
    for (const auto& context : running)
        context->TryCancel();
    // These copies keep the states alive, so they must go before the wait or alive_ could not
    // reach zero. It is done before taking the lock, because ~Ticket locks the mutex too.
    running.clear();
    std::unique_lock lock(mutex_);
    // Waits on alive_ rather than on an empty contexts_, since a call leaves the map before its
    // state is destroyed. When the timeout passes first, this returns with states still alive.
    idle_.wait_for(lock, timeout, [this] { return alive_ == 0; });
}

void RpcContext::prepare(grpc::ClientContext& context, bool longLived) const
{
    const std::string database = endpoint.databaseName();
    context.AddMetadata("google-cloud-resource-prefix", database);
    context.AddMetadata("x-goog-request-params", "database=" + database);
    context.AddMetadata("x-goog-api-client", "gl-cpp/" + std::to_string(__cplusplus) + " fire/pacelark grpc/" + grpc::Version());
    if (!endpoint.appId.empty())
        context.AddMetadata("x-firebase-gmpid", endpoint.appId);
    if (endpoint.emulator)
        context.AddMetadata("authorization", "Bearer owner");
    // A long-lived stream gets no deadline, since gRPC would end it with DEADLINE_EXCEEDED however
    // healthy it was.
    if (!longLived)
        context.set_deadline(std::chrono::system_clock::now() + endpoint.callDeadline);
}

// channel_ must stay declared before rpc_: members are initialised in declaration order, and the
// stub is built from the channel.
RpcClient::RpcClient(const FirestoreEndpoint& endpoint)
    : channel_(makeChannel(endpoint)),
      rpc_{endpoint, v1::Firestore::NewStub(channel_), std::make_shared<MainThreadMailbox>(),
           std::make_shared<CallRegistry>()}
{
}

RpcClient::~RpcClient()
{
    shutdown();
}

void RpcClient::shutdown()
{
    // Closed before the cancelling, so that the final statuses of the cancelled calls are not
    // delivered as answers. The wait that follows can block the calling thread for up to five
    // seconds.
    rpc_.mailbox->close();
    rpc_.registry->cancelAllAndWait(std::chrono::seconds(5));
}

// Replaces the function inside the shared object rather than the pointer, so calls already under
// way use the new handler as well. An empty function turns the samples off.
void RpcClient::setClockSampleHandler(std::function<void(const ClockSample&)> handler)
{
    *clockSamples_ = std::move(handler);
}

void RpcClient::resetConnectBackoff()
{
    grpc::experimental::ChannelResetConnectionBackoff(channel_.get());
}

void RpcClient::getDocument(const std::string& name,
                            std::function<void(std::optional<DatabaseError>, std::optional<v1::Document>)> done)
{
    // A batch read of one name is used because it reports an absent document as an ordinary
    // `missing` answer, with the call itself succeeding, so absence needs no telling apart from
    // errors.
    v1::BatchGetDocumentsRequest request;
    request.set_database(rpc_.endpoint.databaseName());
    request.add_documents(name);
    using Reader = CollectingReader<v1::BatchGetDocumentsRequest, v1::BatchGetDocumentsResponse>;
    Reader::start(rpc_, &v1::Firestore::Stub::async_interface::BatchGetDocuments, request,
                  [name, done = std::move(done), samples = clockSamples_,
                   sent = clock::localNow()](grpc::Status status, std::vector<v1::BatchGetDocumentsResponse> responses) {
                      if (status.ok())
                          tellClock(samples, sent, readTimeOf(responses));
                      if (!status.ok())
                          return done(errorFromStatus(status), std::nullopt);
                      // Only an answer for the requested name counts. `missing` yields no error
                      // and no document; if no response matches, the caller gets an Internal error
                      // rather than a false absence.
                      for (auto& response : responses) {
                          if (response.has_found() && response.found().name() == name)
                              return done(std::nullopt, std::move(*response.mutable_found()));
                          if (response.missing() == name)
                              return done(std::nullopt, std::nullopt);
                      }
                      done(DatabaseError(ErrorCode::Internal, "the server did not answer for the document"), std::nullopt);
                  });
}

void RpcClient::runQuery(const v1::RunQueryRequest& request,
                         std::function<void(std::optional<DatabaseError>, std::vector<v1::Document>)> done)
{
    using Reader = CollectingReader<v1::RunQueryRequest, v1::RunQueryResponse>;
    Reader::start(rpc_, &v1::Firestore::Stub::async_interface::RunQuery, request,
                  [done = std::move(done), samples = clockSamples_,
                   sent = clock::localNow()](grpc::Status status, std::vector<v1::RunQueryResponse> responses) {
                      if (status.ok())
                          tellClock(samples, sent, readTimeOf(responses));
                      std::vector<v1::Document> documents;
                      // Responses may carry no document, for example only a read time, and those
                      // are skipped. If the stream fails midway, `done` gets the error together
                      // with the documents read so far, so callers must check the error before
                      // treating the list as complete.
                      for (auto& response : responses) {
                          if (response.has_document())
                              documents.push_back(std::move(*response.mutable_document()));
                      }
                      done(errorOf(status), std::move(documents));
                  });
}

void RpcClient::count(const v1::RunAggregationQueryRequest& request,
                      std::function<void(std::optional<DatabaseError>, std::int64_t)> done)
{
    using Reader = CollectingReader<v1::RunAggregationQueryRequest, v1::RunAggregationQueryResponse>;
    // The request must hold at least one aggregation. Only the first one's alias is looked up in
    // the results, so other aggregations in the request are ignored.
    const std::string alias = request.structured_aggregation_query().aggregations(0).alias();
    Reader::start(rpc_, &v1::Firestore::Stub::async_interface::RunAggregationQuery, request,
                  [alias, done = std::move(done), samples = clockSamples_,
                   sent = clock::localNow()](grpc::Status status, std::vector<v1::RunAggregationQueryResponse> responses) {
                      if (!status.ok())
                          return done(errorFromStatus(status), 0);
                      tellClock(samples, sent, readTimeOf(responses));
                      // No count at all (no result, no value, a null) counts nothing.
                      std::int64_t count = 0;
                      // If several responses carry the alias, the last integer wins; the values
                      // are not added up.
                      for (const auto& response : responses) {
                          const auto& fields = response.result().aggregate_fields();
                          if (auto it = fields.find(alias); it != fields.end() && it->second.has_integer_value())
                              count = it->second.integer_value();
                      }
                      done(std::nullopt, count);
                  });
}

void RpcClient::commit(const WriteBatch& batch, std::function<void(std::optional<DatabaseError>)> done)
{
    // Shared by the registry and the completion callback, so the context, request and response
    // stay in place until gRPC has finished with them.
    auto call = std::make_shared<CommitCall>(rpc_.registry);
    call->request.set_database(rpc_.endpoint.databaseName());
    for (const auto& write : batch)
        *call->request.add_writes() = write;
    rpc_.prepare(call->context, false);
    rpc_.registry->add(std::shared_ptr<grpc::ClientContext>(call, &call->context));
    rpc_.stub->async()->Commit(&call->context, &call->request, &call->response,
                               [call, mailbox = rpc_.mailbox, registry = rpc_.registry, done = std::move(done),
                                samples = clockSamples_, sent = clock::localNow()](grpc::Status status) {
                                   // The commit time is read here, on gRPC's thread, and posted by
                                   // value, so the UI task does not need the call's state.
                                   const auto server = status.ok() && call->response.has_commit_time()
                                       ? instantOf(call->response.commit_time())
                                       : std::nullopt;
                                   mailbox->post([done, status, samples, sent, server] {
                                       tellClock(samples, sent, server);
                                       // An error does not always mean that nothing was written:
                                       // after a deadline or a lost connection the server may have
                                       // applied the batch.
                                       done(errorOf(status));
                                   });
                                   registry->remove(&call->context);
                               });
}

}  // namespace pacelark::db::firestore

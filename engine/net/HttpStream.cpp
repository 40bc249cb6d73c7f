/*
 * Passes a response body from the HTTP worker to a reader through a buffer guarded by one mutex.
 * The worker's side calls Headers, Accept and Finished on the shared state, while the reader waits
 * on `changed` in WaitForResponse and Read. A piece that does not fit is refused and the transfer
 * pauses until a Read makes room and pokes the worker. Start moves the state from Idle to
 * Connecting; Ended, Failed and Cancelled are final.
 */
#include "engine/net/HttpStream.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpSettings.h"
#include "engine/net/HttpTransfer.h"
#include "engine/net/HttpUrl.h"

namespace {
constexpr const char* Tag = "Http";

long Milliseconds(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0f) return 0;
    return static_cast<long>(std::ceil(std::fmin(seconds, 24.0f * 3600.0f) * 1000.0f));
}
}  // namespace

// The buffer between the worker (writer) and the reader, with the transfer's state.
struct HttpStream::Shared final : HttpTransfer::BodySink {
    // At least 1: with a capacity of 0, HasRoom could never be true and a paused transfer would
    // never go on.
    explicit Shared(std::size_t capacity) : capacity(std::max<std::size_t>(capacity, 1)) {}

    mutable std::mutex lock;
    std::condition_variable changed;
    const std::size_t capacity;
    std::vector<char> bytes;  // unread bytes start at `head`
    std::size_t head = 0;
    State state = State::Idle;
    long status = 0;
    HttpHeaders headers;
    NetResult result;
    bool refused = false;  // the last piece did not fit: the reader pokes the worker after reading

    std::size_t Unread() const { return bytes.size() - head; }

    void Headers(long code, const HttpHeaders& fields) override {
        std::lock_guard guard(lock);
        // A stream cancelled in the meantime stays cancelled and takes no headers.
        if (state != State::Connecting) return;
        status = code;
        headers = fields;
        state = State::Open;
        changed.notify_all();
    }

    // A piece larger than the whole buffer is still taken when the buffer is empty, so a stream never
    // stalls on libcurl's piece size.
    bool Accept(const char* data, std::size_t length) override {
        std::lock_guard guard(lock);
        if (state == State::Cancelled) return true;  // dropped: the worker removes the transfer next
        const std::size_t unread = Unread();
        // With a capacity of 64 KiB and 60 KiB unread, a 16 KiB piece is refused whole. It fits
        // once 48 KiB or less is unread; a resume before that is refused again and sets `refused`
        // anew.
        if (unread > 0 && unread + length > capacity) {
            refused = true;
            return false;
        }
        if (head > 0) {
            // Bytes already read are removed only here, when new ones come, so Read just moves
            // `head` and copies nothing down.
            bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(head));
            head = 0;
        }
        bytes.insert(bytes.end(), data, data + length);
        changed.notify_all();
        return true;
    }

    bool HasRoom() const override {
        std::lock_guard guard(lock);
        return Unread() < capacity;
    }

    void Finished(HttpTransfer::Outcome outcome) {
        std::lock_guard guard(lock);
        if (state == State::Cancelled) return;
        // The status given to Headers stands; a transfer that failed before a 2xx response takes
        // it from the outcome. Buffered bytes stay readable in both end states.
        if (status == 0) status = outcome.status;
        if (outcome.result.Ok()) {
            state = State::Ended;
        } else {
            result = std::move(outcome.result);
            state = State::Failed;
        }
        changed.notify_all();
    }
};

HttpStream::HttpStream(std::string url, std::size_t bufferBytes)
    : url(std::move(url)), shared(std::make_shared<Shared>(bufferBytes)) {}

HttpStream::~HttpStream() {
    Cancel();
}

bool HttpStream::Start() {
    if (started) return false;
    started = true;
    const HttpSettings settings = HttpSettings::Read();
    HttpTransfer::Plan plan;
    plan.url = url;
    plan.connectTimeoutMs = Milliseconds(settings.connectTimeoutSeconds);
    plan.stallSeconds = std::max(1L, static_cast<long>(std::ceil(settings.stallSeconds)));
    plan.maxRedirects = settings.maxRedirects;
    plan.caFile = settings.caFile;
    plan.resolve = settings.resolve;
    // The plan shares ownership of the buffer, so the worker can still write to it after the
    // HttpStream is destroyed.
    plan.sink = shared;
    {
        std::lock_guard guard(shared->lock);
        // Set before the transfer starts, since the worker may deliver headers at once and Headers
        // ignores them in any state but Connecting.
        shared->state = State::Connecting;
    }
    const std::weak_ptr<Shared> weak = shared;
    transferId = HttpClient::Shared().Start(
        std::move(plan), settings.maxTransfers, [weak, address = url](HttpTransfer::Outcome outcome) {
            // Logged before the weak pointer is tried, so a failure shows up even when the stream
            // is gone.
            if (!outcome.result.Ok())
                Log::Warning(Tag, "GET " + HttpUrl::ForLog(address) + " stream failed (" +
                                      NetStatusName(outcome.result.status) + "): " + outcome.result.message);
            if (const auto state = weak.lock()) state->Finished(std::move(outcome));
        });
    return true;
}

void HttpStream::Cancel() {
    {
        std::lock_guard guard(shared->lock);
        // Idle, Ended and Failed are left as they are: a finished stream keeps its buffered bytes
        // and its result, and a stream not yet started can still be started.
        if (shared->state != State::Connecting && shared->state != State::Open) return;
        shared->state = State::Cancelled;
        shared->result = NetResult::Failure(NetStatus::Cancelled, "the stream was cancelled");
        // What was buffered is dropped with the stream: a cancelled stream reads nothing more.
        shared->bytes.clear();
        shared->head = 0;
        shared->changed.notify_all();
    }
    // Called after the lock is released, as the worker takes the same lock in Accept and HasRoom.
    HttpClient::Shared().Cancel(transferId);
}

HttpStream::State HttpStream::WaitForResponse(std::chrono::milliseconds timeout) {
    std::unique_lock guard(shared->lock);
    // Returns at once when the stream was never started; after a timeout the result is still
    // Connecting.
    shared->changed.wait_for(guard, timeout, [this] { return shared->state != State::Connecting; });
    return shared->state;
}

std::size_t HttpStream::Read(std::span<char> out, std::chrono::milliseconds timeout) {
    if (out.empty()) return 0;
    bool poke = false;
    std::size_t taken = 0;
    {
        std::unique_lock guard(shared->lock);
        // Bytes count before the state, so what was buffered when the transfer ended or failed is
        // still handed out. An end state with an empty buffer ends the wait with 0.
        shared->changed.wait_for(guard, timeout, [this] {
            const State s = shared->state;
            return shared->Unread() > 0 || (s != State::Connecting && s != State::Open);
        });
        taken = std::min(out.size(), shared->Unread());
        if (taken > 0) {
            std::memcpy(out.data(), shared->bytes.data() + shared->head, taken);
            shared->head += taken;
            if (shared->head == shared->bytes.size()) {
                shared->bytes.clear();
                shared->head = 0;
            }
        }
        // Only a refused piece leaves the transfer paused, so reads that follow no refusal don't
        // wake the worker. The flag is cleared under the lock, which gives one poke for each
        // refusal.
        if (shared->refused && shared->Unread() < shared->capacity) {
            shared->refused = false;
            poke = true;
        }
    }
    if (poke) HttpClient::Shared().Poke();
    return taken;
}

HttpStream::State HttpStream::GetState() const {
    std::lock_guard guard(shared->lock);
    return shared->state;
}

long HttpStream::Status() const {
    std::lock_guard guard(shared->lock);
    return shared->status;
}

HttpHeaders HttpStream::Headers() const {
    // Copied under the lock, because the worker may fill the fields while the caller looks at
    // them.
    std::lock_guard guard(shared->lock);
    return shared->headers;
}

NetResult HttpStream::Result() const {
    std::lock_guard guard(shared->lock);
    return shared->result;
}

std::size_t HttpStream::Buffered() const {
    std::lock_guard guard(shared->lock);
    return shared->Unread();
}

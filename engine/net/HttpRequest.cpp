/*
 * Copies a request into a transfer plan, hands it to the shared client and brings the outcome back
 * to the main thread. The worker's callback only posts to the main-thread queue, where generation
 * and epoch are compared before Complete stores the response and the caller's completion runs.
 * Cancel raises the generation, so an outcome already queued no longer matches. Upload progress
 * skips the queue: the plan and the request share one atomic.
 */
#include "engine/net/HttpRequest.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpSettings.h"
#include "engine/net/HttpUrl.h"
#include "engine/runtime/MainThread.h"

namespace {

constexpr const char* Tag = "Http";

// Rounds up, so a tiny limit such as 0.0004 s becomes 1 ms and not 0, which libcurl reads as no
// limit or as its own default. Zero, negative, infinite and NaN give 0. The cap of one day,
// 86,400,000 ms, fits a 32-bit long.
long Milliseconds(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0f) return 0;
    return static_cast<long>(std::ceil(std::fmin(seconds, 24.0f * 3600.0f) * 1000.0f));
}

const char* MethodName(HttpRequest::Method method) {
    return method == HttpRequest::Method::Post ? "POST" : "GET";
}

}  // namespace

// What completions find the request through: a weak pointer to it and the generation of the send, so
// a completion of a cancelled or destroyed request is dropped.
struct HttpRequest::Shared {
    // The request holds the only lasting strong reference to Shared, so a weak pointer that locks
    // on the main thread means the owner still exists.
    HttpRequest* owner = nullptr;
    std::uint64_t generation = 0;
    std::uint64_t transferId = 0;
    std::uint64_t epoch = 0;
    bool sending = false;
    Completion completion;
    std::shared_ptr<std::atomic<float>> progress = std::make_shared<std::atomic<float>>(0.0f);
};

HttpRequest::HttpRequest(Method method, std::string url)
    : method(method), url(std::move(url)), shared(std::make_shared<Shared>()) {
    shared->owner = this;
}

HttpRequest::~HttpRequest() {
    Cancel();
}

void HttpRequest::AddHeader(std::string name, std::string value) {
    requestHeaders.Add(std::move(name), std::move(value));
}

void HttpRequest::SetBody(std::string bytes) {
    form.clear();
    requestBody = std::move(bytes);
}

void HttpRequest::AddFormPart(HttpFormPart part) {
    requestBody.clear();
    form.push_back(std::move(part));
}

void HttpRequest::SetTimeLimitSeconds(float seconds) {
    timeLimitSeconds = seconds;
}

void HttpRequest::SetMaxResponseBytes(std::size_t bytes) {
    maxResponseBytes = bytes;
}

void HttpRequest::SetCertificateCheck(CertificateCheck check) {
    certificateCheck = std::move(check);
}

bool HttpRequest::Sending() const {
    // An engine reset drops completions without clearing `sending`, so the epoch stored by Send
    // tells a dropped transfer from a running one.
    return shared->sending && shared->epoch == HttpClient::ResetEpoch();
}

bool HttpRequest::Done() const {
    return done;
}

float HttpRequest::UploadProgress() const {
    return shared->progress->load();
}

bool HttpRequest::Send(Completion completion) {
    // `sent` is never cleared, so a cancelled or failed request can't be sent again.
    if (sent) {
        Log::Error(Tag, std::string(MethodName(method)) + " " + HttpUrl::ForLog(url) +
                            ": the request was already sent");
        return false;
    }
    sent = true;
    const HttpSettings settings = HttpSettings::Read();
    HttpTransfer::Plan plan;
    plan.post = method == Method::Post;
    plan.url = url;
    plan.headers = requestHeaders.Fields();
    // A POST without form parts sends raw bytes, none included, so it too gets the raw body's type.
    plan.rawBody = plan.post && form.empty();
    plan.body = requestBody;
    plan.form = form;
    plan.timeLimitMs = Milliseconds(timeLimitSeconds);
    // Zero or a larger value falls back to the setting: with a setting of 64 MiB, 1 MiB stays 1
    // MiB and 100 MiB becomes 64 MiB.
    plan.maxResponseBytes = maxResponseBytes > 0 && maxResponseBytes < settings.maxResponseBytes
                                ? maxResponseBytes
                                : settings.maxResponseBytes;
    plan.connectTimeoutMs = Milliseconds(settings.connectTimeoutSeconds);
    plan.stallSeconds = std::max(1L, static_cast<long>(std::ceil(settings.stallSeconds)));
    plan.maxRedirects = settings.maxRedirects;
    plan.caFile = settings.caFile;
    plan.resolve = settings.resolve;
    plan.certificateCheck = certificateCheck;
    plan.uploadProgress = shared->progress;

    shared->completion = std::move(completion);
    shared->sending = true;
    shared->epoch = HttpClient::ResetEpoch();
    const std::weak_ptr<Shared> weak = shared;
    const std::uint64_t generation = shared->generation;
    const std::uint64_t epoch = shared->epoch;
    shared->transferId = HttpClient::Shared().Start(
        std::move(plan), settings.maxTransfers, [weak, generation, epoch](HttpTransfer::Outcome outcome) {
            MainThread::Post([weak, generation, epoch, outcome = std::move(outcome)]() mutable {
                // Checked here and not on the worker: Cancel belongs to this same thread, so it
                // can't slip in between the check and the callback. `state` also keeps Shared
                // alive if the callback destroys the request.
                const auto state = weak.lock();
                if (!state || state->generation != generation || epoch != HttpClient::ResetEpoch()) return;
                state->sending = false;
                state->owner->Complete(std::move(outcome.result), outcome.status, std::move(outcome.headers),
                                       std::move(outcome.body));
                if (state->completion) {
                    // Moved out first: the callback may destroy the request.
                    const Completion completion = std::move(state->completion);
                    completion(*state->owner);
                }
            });
        });
    return true;
}

void HttpRequest::Complete(NetResult outcome, long code, HttpHeaders fields, std::string bytes) {
    done = true;
    status = code;
    headers = std::move(fields);
    body = std::move(bytes);
    result = std::move(outcome);
    if (!result.Ok()) {
        Log::Warning(Tag, std::string(MethodName(method)) + " " + HttpUrl::ForLog(url) + " failed (" +
                              NetStatusName(result.status) + "): " + result.message);
    }
}

void HttpRequest::Cancel() {
    // Already false while the completion runs, so destroying the request from its own callback
    // cancels nothing, and a finished request keeps its result.
    if (!shared->sending) return;
    shared->sending = false;
    ++shared->generation;
    shared->completion = nullptr;
    HttpClient::Shared().Cancel(shared->transferId);
}

/*
 * Sends HTTP requests and hands each result to a success or a failure callback. Each public call
 * builds a request with its limits and headers, passes it to Start, which takes ownership in the
 * shared `requests` list, and only then sends it. Ended requests remain in that list until a later
 * Start sweeps them out. Certificate checks take the same path but judge the server's certificate
 * instead of the reply.
 */
#include "multiplayer/services/ServicesHttp.h"

#include "engine/net/HttpRequest.h"
#include "multiplayer/services/CustomCertificateHandler.h"
#include "multiplayer/services/ServicesText.h"

#include <algorithm>

namespace Orvex::MP {

namespace {
std::unique_ptr<HttpRequest> Make(HttpRequest::Method method, const std::string& url,
                                  const ServicesHttp::Headers& headers, int timeoutSeconds,
                                  std::size_t maxBytes) {
    auto request = std::make_unique<HttpRequest>(method, url);
    // A negative time limit is raised to 0 before it reaches the request.
    request->SetTimeLimitSeconds(static_cast<float>(std::max(0, timeoutSeconds)));
    request->SetMaxResponseBytes(maxBytes);
    for (const auto& [name, value] : headers) request->AddHeader(name, value);
    return request;
}

HttpRequest::Completion TextCompletion(ServicesHttp::TextCallback onSuccess,
                                       ServicesHttp::TextCallback onFailure) {
    // Runs one of the two handlers. Either may be empty, as several callers pass `{}`, and calling
    // an empty std::function would throw, hence the tests.
    return [onSuccess = std::move(onSuccess), onFailure = std::move(onFailure)](HttpRequest& done) {
        if (done.Succeeded()) {
            if (onSuccess) onSuccess(done.Body());
        } else if (onFailure) {
            onFailure("Error: " + done.Result().message);
        }
    };
}
}  // namespace

ServicesHttp::ServicesHttp() = default;
// Defined here because destroying the owned requests needs HttpRequest as a complete type.
ServicesHttp::~ServicesHttp() = default;

// Does not send: the caller does so on the returned reference, which stays good while the list
// grows because the request itself lives on the heap. The sweep must come before the push, as a
// new request is not sending yet and would be removed by it.
HttpRequest& ServicesHttp::Start(std::unique_ptr<HttpRequest> request) {
    // A request cannot be destroyed inside its own completion, so ended ones go when the next starts.
    std::erase_if(requests, [](const std::unique_ptr<HttpRequest>& r) { return r->Done() || !r->Sending(); });
    requests.push_back(std::move(request));
    return *requests.back();
}

void ServicesHttp::WebRequestGet(const std::string& url, const Headers& headers, TextCallback onSuccess,
                                 TextCallback onFailure, int timeoutSeconds) {
    auto& request = Start(Make(HttpRequest::Method::Get, url, headers, timeoutSeconds, MaxReplyBytes));
    request.Send(TextCompletion(std::move(onSuccess), std::move(onFailure)));
}

// Hands over the finished request itself rather than its text, with a size limit chosen by the
// caller. The list still owns that request, so the callback should copy what it wants to keep.
void ServicesHttp::WebRequestGetRaw(const std::string& url, const Headers& headers, RawCallback onSuccess,
                                    TextCallback onFailure, std::size_t maxBytes) {
    auto& request = Start(Make(HttpRequest::Method::Get, url, headers, 0, maxBytes));
    request.Send([onSuccess = std::move(onSuccess), onFailure = std::move(onFailure)](HttpRequest& done) {
        if (done.Succeeded()) {
            if (onSuccess) onSuccess(done);
        } else if (onFailure) {
            onFailure("Error: " + done.Result().message);
        }
    });
}

void ServicesHttp::WebRequestPost(const std::string& url, const std::string& data, const Headers& headers,
                                  TextCallback onSuccess, TextCallback onFailure, int timeoutSeconds) {
    auto made = Make(HttpRequest::Method::Post, url, headers, timeoutSeconds, MaxReplyBytes);
    // The body has to be in place before Send below.
    made->SetBody(data);
    auto& request = Start(std::move(made));
    request.Send(TextCompletion(std::move(onSuccess), std::move(onFailure)));
}

void ServicesHttp::CheckSSL(const std::string& url, std::function<void(bool valid)> callback) {
    // Shared by the check on the worker and the completion on the main thread, so it lives until
    // both have let go of it.
    auto handler = std::make_shared<CustomCertificateHandler>(ServicesText::GetDomainFromUrl(url));
    auto made = Make(HttpRequest::Method::Get, url, {}, 10, MaxReplyBytes);
    // Runs on the HTTP worker; the flag is read on the main thread once the request is done.
    made->SetCertificateCheck(
        [handler](const std::string& der) { return handler->ValidateCertificate(der); });
    auto& request = Start(std::move(made));
    // Whether the request itself succeeded is not looked at; the handler's flag alone decides the
    // answer.
    request.Send([handler, callback = std::move(callback)](HttpRequest&) {
        if (callback) callback(handler->IsCertificateValid);
    });
}

std::size_t ServicesHttp::Pending() const {
    // Counted rather than taken from the list's size, which would include requests that have ended
    // but not been swept.
    return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(),
                                                  [](const auto& r) { return r->Sending() && !r->Done(); }));
}

void ServicesHttp::CancelAll() {
    // Cancelled, not destroyed: the request whose callback is running may be one of them.
    for (const auto& request : requests) request->Cancel();
}

}  // namespace Orvex::MP

#include "multiplayer/transport/WebRequests.h"

#include "engine/net/HttpRequest.h"
#include "engine/runtime/Engine.h"

#include <algorithm>
#include <memory>

namespace Orvex::MP {

namespace {
// Requests stay alive until they have ended; ended ones are released when the next one starts, as a
// request cannot be destroyed inside its own completion. Never destroyed: at exit the HTTP worker
// may already be gone. An engine reset drops every completion, so it releases them all: what their
// callbacks held goes at once.
std::vector<std::unique_ptr<HttpRequest>>& InFlight() {
    static auto* requests = [] {
        auto* list = new std::vector<std::unique_ptr<HttpRequest>>();
        Engine::AddHook(EngineHook::Reset, [list](float) {
            std::vector<std::unique_ptr<HttpRequest>> dropped = std::move(*list);
            list->clear();
        });
        return list;
    }();
    return *requests;
}

void Start(HttpRequest::Method method, const std::string& url, const std::string* body,
           const WebRequests::Headers& headers, WebRequests::TextCallback onSuccess,
           WebRequests::TextCallback onFailure, int timeoutSeconds, std::size_t maxResponseBytes) {
    auto& requests = InFlight();
    std::erase_if(requests, [](const std::unique_ptr<HttpRequest>& r) { return r->Done() || !r->Sending(); });
    auto request = std::make_unique<HttpRequest>(method, url);
    request->SetTimeLimitSeconds(static_cast<float>(std::max(0, timeoutSeconds)));
    if (maxResponseBytes > 0) request->SetMaxResponseBytes(maxResponseBytes);
    for (const auto& [name, value] : headers) request->AddHeader(name, value);
    if (body != nullptr) request->SetBody(*body);
    request->Send([onSuccess = std::move(onSuccess), onFailure = std::move(onFailure)](HttpRequest& done) {
        if (done.Succeeded()) {
            if (onSuccess) onSuccess(done.Body());
        } else if (onFailure) {
            onFailure("Error: " + done.Result().message);
        }
    });
    requests.push_back(std::move(request));
}
}  // namespace

void WebRequests::WebRequestGet(const std::string& url, const Headers& headers, TextCallback onSuccess,
                                TextCallback onFailure, int timeoutSeconds, std::size_t maxResponseBytes) {
    Start(HttpRequest::Method::Get, url, nullptr, headers, std::move(onSuccess), std::move(onFailure),
          timeoutSeconds, maxResponseBytes);
}

void WebRequests::WebRequestPost(const std::string& url, const std::string& data, const Headers& headers,
                                 TextCallback onSuccess, TextCallback onFailure, int timeoutSeconds,
                                 std::size_t maxResponseBytes) {
    Start(HttpRequest::Method::Post, url, &data, headers, std::move(onSuccess), std::move(onFailure),
          timeoutSeconds, maxResponseBytes);
}

}  // namespace Orvex::MP

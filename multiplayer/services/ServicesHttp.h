#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class HttpRequest;

namespace Orvex::MP {

// The services client's requests. Each call sends at once and calls exactly one of its callbacks on
// the main thread in a later frame; an absent callback is skipped.
//
// - Connection, TLS and time-out failures and non-2xx statuses call onFailure with "Error: " and the
//   engine's error text; anything else is a success, even a body the caller cannot use.
// - Replies are capped at MaxReplyBytes (raw downloads at their own cap); a longer one fails.
// - The object owns its requests: destroying it drops every pending one, and nothing is called.
// - CheckSSL probes an address with a CustomCertificateHandler for its host and a 10 s limit, and
//   reports whether the certificate passed; every other request relies on the standard validation.
// Main thread only.
class ServicesHttp {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;
    using TextCallback = std::function<void(const std::string&)>;
    using RawCallback = std::function<void(HttpRequest&)>;

    static constexpr std::size_t MaxReplyBytes = 1024 * 1024;

    ServicesHttp();
    ~ServicesHttp();
    ServicesHttp(const ServicesHttp&) = delete;
    ServicesHttp& operator=(const ServicesHttp&) = delete;

    void WebRequestGet(const std::string& url, const Headers& headers, TextCallback onSuccess,
                       TextCallback onFailure, int timeoutSeconds);
    // Raw form: the finished request itself; no time limit.
    void WebRequestGetRaw(const std::string& url, const Headers& headers, RawCallback onSuccess,
                          TextCallback onFailure, std::size_t maxBytes = MaxReplyBytes);
    void WebRequestPost(const std::string& url, const std::string& data, const Headers& headers,
                        TextCallback onSuccess, TextCallback onFailure, int timeoutSeconds);
    void CheckSSL(const std::string& url, std::function<void(bool valid)> callback);

    // Requests sent and not yet completed.
    std::size_t Pending() const;
    // Drops every pending request: none of their callbacks runs. Safe inside a callback.
    void CancelAll();

private:
    HttpRequest& Start(std::unique_ptr<HttpRequest> request);
    std::vector<std::unique_ptr<HttpRequest>> requests;
};

}  // namespace Orvex::MP

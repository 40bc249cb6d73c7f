#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Orvex::MP {

// The library's text forms of HTTP(S) GET and POST, on the engine's HTTP client. Main thread; the
// callbacks run on the main thread in a later frame. Certificate validation is always on.
//
// - A refused or failed connection, a TLS failure, a time-out and any status other than 2xx call
//   onFailure with "Error: " and the client's error text; anything else calls onSuccess with the
//   body as text. Nothing else is reported and nothing is retried.
// - An engine reset drops the requests under way: neither callback runs, and both are released then.
// - Headers are sent in the order given. The POST body is the text's UTF-8 bytes; no content type is
//   added (pass "Content-Type" where one is needed).
// - timeoutSeconds 0 sets no whole-transfer limit (the client's stall limit still applies).
// - maxResponseBytes caps the reply below the client's own cap (0: the client's cap); a longer reply
//   is a failure.
class WebRequests {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;
    using TextCallback = std::function<void(const std::string&)>;

    static void WebRequestGet(const std::string& url, const Headers& headers, TextCallback onSuccess,
                              TextCallback onFailure, int timeoutSeconds, std::size_t maxResponseBytes = 0);
    static void WebRequestPost(const std::string& url, const std::string& data, const Headers& headers,
                               TextCallback onSuccess, TextCallback onFailure, int timeoutSeconds,
                               std::size_t maxResponseBytes = 0);
};

}  // namespace Orvex::MP

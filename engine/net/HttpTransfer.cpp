/*
 * Runs one HTTP exchange on a libcurl easy handle and turns how it ended into an Outcome. Begin
 * checks the address and Configure sets up the handle; while libcurl runs it, the static callbacks
 * gather headers and pass the body to the sink or to memory. Finish then judges the result code
 * and the status, and either completes the outcome or has FollowRedirect configure the same handle
 * for the next address. Callbacks can only stop a transfer by their return value, so they leave
 * flags such as `tooLarge` for Finish to explain the stop.
 */
#include "engine/net/HttpTransfer.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cctype>
#include <cstring>

namespace {

// Interim responses such as 100 Continue count toward this too, as the sum is cleared only by
// ResetResponse.
constexpr std::size_t MaxHeaderBytes = 256 * 1024;  // all header lines of one response
constexpr std::size_t MaxHeaderFields = 500;
constexpr std::size_t MaxDiscardedBytes = 64 * 1024;  // of an error page while streaming

// Header lines arrive with their line end, so this also strips the CR and LF from values.
std::string Trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return std::string(text.substr(begin, end - begin));
}

bool HasField(const std::vector<HttpHeaders::Field>& fields, std::string_view name) {
    for (const auto& field : fields) {
        if (HttpHeaders::NamesEqual(field.first, name)) return true;
    }
    return false;
}

// The status of a libcurl failure, by what the failure means to the caller.
NetStatus StatusOf(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_CONNECT:
            return NetStatus::ConnectionRefused;
        case CURLE_OPERATION_TIMEDOUT:
            return NetStatus::TimedOut;
        case CURLE_COULDNT_RESOLVE_HOST:
            return NetStatus::ResolveFailed;
        case CURLE_FILESIZE_EXCEEDED:
            return NetStatus::TooLarge;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return NetStatus::InvalidArgument;
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            return NetStatus::ConnectionClosed;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_USE_SSL_FAILED:
            return NetStatus::TlsFailed;
        // A callback that stopped the transfer also ends here, such as OnHeader past its limits,
        // unless Finish finds a flag that says more.
        default:
            return NetStatus::Failed;
    }
}

}  // namespace

// The easy handle may come out null; the constructor can't report that, so Begin checks it.
HttpTransfer::HttpTransfer(Plan plan)
    : plan(std::move(plan)),
      easy(MakeCurlEasy()),
      headerList(EmptyCurlList()),
      resolveList(EmptyCurlList()),
      mime(nullptr, &curl_mime_free) {}

// False means the outcome already holds the failure and there is nothing to run.
bool HttpTransfer::Begin() {
    currentText = plan.url;
    const std::string scheme = HttpUrl::SchemeOf(plan.url);
    auto parsed = HttpUrl::Parse(plan.url);
    if (!parsed) {
        // Tells a broken address from a scheme that isn't allowed: "ftp" is named in the message,
        // while a missing scheme or a malformed http address gets the general text.
        const std::string why = scheme.empty() || scheme == "http" || scheme == "https"
                                    ? "not a valid http or https address"
                                    : "the scheme \"" + scheme + ":\" is not allowed (http and https only)";
        Fail(NetStatus::InvalidArgument, why);
        return false;
    }
    current = std::move(*parsed);
    if (!easy) {
        Fail(NetStatus::Failed, "libcurl could not create a transfer");
        return false;
    }
    for (const auto& entry : plan.resolve) AppendCurlList(resolveList, entry.c_str());
    return Configure();
}

// Sets every option for the current address from scratch, so a redirect starts from a clean handle.
bool HttpTransfer::Configure() {
    CURL* handle = easy.get();
    // The handle only points to the header list, so it must let go of the old one here before
    // `headerList` is freed further down. The reset keeps live connections and the DNS cache.
    curl_easy_reset(handle);
    errorBuffer[0] = '\0';
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(handle, CURLOPT_URL, currentText.c_str());
    // https stays https: a transfer that started secure never continues in clear text.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, current.scheme == "https" ? "https" : "http,https");
    // A redirect comes back to Finish as a plain 3xx, so FollowRedirect can apply its own rules to
    // each hop.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for timeouts, which would not work in a program with
    // several threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!plan.caFile.empty()) {
        curl_easy_setopt(handle, CURLOPT_CAINFO, plan.caFile.c_str());
        // Clears the built-in certificate directory; otherwise its authorities would be accepted
        // next to those in the given file.
        curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, plan.connectTimeoutMs);
    // 0 means no total limit to libcurl, which is what a plan without a time limit asks for.
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, plan.timeLimitMs);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, plan.stallSeconds);
    // Refuses a response whose announced length is over the cap before its body is read; OnBody
    // counts the bytes that arrive, for lengths not announced. A stream has no size limit.
    if (!plan.sink)
        curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(plan.maxResponseBytes));
    if (resolveList) curl_easy_setopt(handle, CURLOPT_RESOLVE, resolveList.get());

    headerList.reset();
    if (!dropCallerHeaders) {
        for (const auto& [name, value] : plan.headers) {
            // "Name;" is libcurl's form of a header with an empty value; "Name:" would remove it.
            const std::string line = value.empty() ? name + ";" : name + ": " + value;
            AppendCurlList(headerList, line.c_str());
        }
    }
    // Without this, libcurl would label a raw body as "application/x-www-form-urlencoded". A form
    // gets its multipart type, with the boundary, from libcurl itself.
    if (plan.post && plan.rawBody && !HasField(plan.headers, "Content-Type"))
        AppendCurlList(headerList, "Content-Type: application/octet-stream");
    AppendCurlList(headerList, "Expect:");  // no 100-continue round trip before a body
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headerList.get());

    if (plan.post) {
        if (!plan.form.empty()) {
            mime.reset(curl_mime_init(handle));
            for (const auto& part : plan.form) {
                curl_mimepart* field = curl_mime_addpart(mime.get());
                curl_mime_name(field, part.field.c_str());
                // libcurl copies the part's bytes here, and the explicit size lets them hold zero
                // bytes.
                curl_mime_data(field, part.bytes.data(), part.bytes.size());
                if (!part.fileName.empty()) curl_mime_filename(field, part.fileName.c_str());
                if (!part.contentType.empty()) {
                    curl_mime_type(field, part.contentType.c_str());
                } else if (!part.fileName.empty()) {
                    curl_mime_type(field, "application/octet-stream");
                }
            }
            curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime.get());
        } else {
            // The size goes first so that libcurl doesn't measure the body as a C string and stop
            // at a zero byte. POSTFIELDS is not copied: `plan.body` must stay unchanged until the
            // transfer ends.
            curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(plan.body.size()));
            curl_easy_setopt(handle, CURLOPT_POSTFIELDS, plan.body.data());
        }
    } else {
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    }

    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader);
    // libcurl keeps this raw pointer, so the object must not move or go away while the handle
    // runs.
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &HttpTransfer::OnProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
    if (plan.certificateCheck) {
        curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, &HttpTransfer::OnConnected);
        curl_easy_setopt(handle, CURLOPT_PREREQDATA, this);
        // The check has to see the certificate of this very transfer. A new connection without a
        // resumed TLS session makes the server present it again, and FORBID_REUSE closes the
        // connection afterwards.
        curl_easy_setopt(handle, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(handle, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    }
    ResetResponse();
    return true;
}

// Clears what belongs to a single response, so a redirect's headers, body and reason don't leak
// into the next one. The redirect count and `dropCallerHeaders` span the whole chain and are left
// alone.
void HttpTransfer::ResetResponse() {
    outcome = Outcome{};
    reason.clear();
    headerBytes = 0;
    tooLarge = false;
    certificateRefused = false;
    paused = false;
    discarded = 0;
    if (plan.uploadProgress) plan.uploadProgress->store(0.0f);
}

std::size_t HttpTransfer::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<HttpTransfer*>(self);
    const std::size_t length = size * count;
    transfer.headerBytes += length;
    // Returning fewer bytes than were given makes libcurl end the transfer with a write error.
    if (transfer.headerBytes > MaxHeaderBytes) return 0;
    const std::string_view line(data, length);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response (after a 100 Continue, say): only the last one's fields count.
        transfer.outcome.headers.Clear();
        // The reason is what follows the second space: "HTTP/1.1 404 Not Found" gives "Not Found".
        // HTTP/2 has no reason text, which leaves it empty.
        const auto space = line.find(' ');
        const auto second = space == std::string_view::npos ? space : line.find(' ', space + 1);
        transfer.reason = second == std::string_view::npos ? std::string() : Trim(line.substr(second + 1));
        return length;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) {  // the blank end line
        // The blank line ends the header block, so the sink gets the fields complete. Only a 2xx
        // opens it: the end of a 100 Continue, a redirect or an error page passes by.
        if (transfer.plan.sink && !transfer.sinkOpened && (line == "\r\n" || line == "\n")) {
            long status = 0;
            curl_easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &status);
            if (status >= 200 && status < 300) {
                transfer.sinkOpened = true;
                transfer.plan.sink->Headers(status, transfer.outcome.headers);
            }
        }
        return length;
    }
    // A count equal to the limit already refuses, so the 501st field ends the transfer.
    if (transfer.outcome.headers.Fields().size() >= MaxHeaderFields) return 0;
    transfer.outcome.headers.Add(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    return length;
}

std::size_t HttpTransfer::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<HttpTransfer*>(self);
    const std::size_t length = size * count;
    if (transfer.plan.sink) {
        if (!transfer.sinkOpened) {
            // An error page (or a redirect's body): not part of the stream, and bounded.
            transfer.discarded += length;
            if (transfer.discarded > MaxDiscardedBytes) return 0;
            return length;
        }
        if (transfer.plan.sink->Accept(data, length)) return length;
        transfer.paused = true;
        // The paused piece counts as not taken and libcurl delivers it again after the resume, so
        // the sink must not have kept any part of it.
        return CURL_WRITEFUNC_PAUSE;
    }
    // Checked before appending: with a cap of 100 and 90 bytes held, 10 more fit exactly and 11
    // end the transfer.
    if (transfer.outcome.body.size() + length > transfer.plan.maxResponseBytes) {
        transfer.tooLarge = true;
        return 0;  // ends the transfer at once: nothing past the cap is kept
    }
    std::string& body = transfer.outcome.body;
    // Growing by doubling could hold up to twice the cap; the last step allocates exactly the cap (a fresh
    // string, since the library would round a reserve of the old one up to double).
    if (body.size() + length > body.capacity() && body.capacity() * 2 > transfer.plan.maxResponseBytes) {
        // With a cap of 64 MiB and a full capacity of 40 MiB, doubling would ask for 80; this
        // reserves 64 instead. No later piece needs to grow the string, as the check above keeps
        // the body within the cap.
        std::string exact;
        exact.reserve(transfer.plan.maxResponseBytes);
        exact.append(body);
        body.swap(exact);
    }
    body.append(data, length);
    return length;
}

bool HttpTransfer::TakeResume() {
    // True also clears `paused`, so each pause is resumed once. If the waiting piece still doesn't
    // fit, OnBody pauses again.
    if (!paused || !plan.sink || !plan.sink->HasRoom()) return false;
    paused = false;
    return true;
}

int HttpTransfer::OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t upTotal, curl_off_t upNow) {
    auto& transfer = *static_cast<HttpTransfer*>(self);
    // The total is 0 for a GET and while the size is unknown; the old value is then kept, which
    // also avoids dividing by zero.
    if (transfer.plan.uploadProgress && upTotal > 0) {
        const float fraction = static_cast<float>(static_cast<double>(upNow) / static_cast<double>(upTotal));
        transfer.plan.uploadProgress->store(fraction < 0.0f ? 0.0f : (fraction > 1.0f ? 1.0f : fraction));
    }
    // Any other value than 0 could make libcurl abort the transfer.
    return 0;
}

// Runs once the connection (with its TLS handshake and standard verification) is up, before the
// request is sent: the caller's check sees the leaf certificate and may refuse it.
int HttpTransfer::OnConnected(void* self, char*, char*, int, int) {
    auto& transfer = *static_cast<HttpTransfer*>(self);
    curl_tlssessioninfo* info = nullptr;
    std::string der;
    // `internals` is an SSL pointer only with the OpenSSL backend, so the cast depends on this
    // test. With another backend `der` stays empty and the connection is refused.
    if (curl_easy_getinfo(transfer.easy.get(), CURLINFO_TLS_SSL_PTR, &info) == CURLE_OK && info &&
        info->backend == CURLSSLBACKEND_OPENSSL && info->internals) {
        // This call returns a reference of its own, which X509_free gives back below.
        if (X509* leaf = SSL_get1_peer_certificate(static_cast<SSL*>(info->internals))) {
            unsigned char* bytes = nullptr;
            // Given a null pointer, i2d_X509 allocates the buffer itself, hence the OPENSSL_free.
            // A length of zero or less means the encoding failed.
            const int length = i2d_X509(leaf, &bytes);
            if (length > 0 && bytes)
                der.assign(reinterpret_cast<char*>(bytes), static_cast<std::size_t>(length));
            OPENSSL_free(bytes);
            X509_free(leaf);
        }
    }
    // No certificate (a clear-text address) is a refusal too: the check cannot pass without one.
    if (der.empty() || !transfer.plan.certificateCheck(der)) {
        // libcurl reports only an abort by callback; the flag lets Finish name the certificate as
        // the cause.
        transfer.certificateRefused = true;
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

std::string HttpTransfer::ErrorText(CURLcode code) const {
    // libcurl doesn't fill the buffer for every error, so an empty one falls back to the general
    // text for the code.
    std::string text = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // libcurl's texts name hosts and ports, never queries; this keeps it so should one ever slip in.
    if (!current.query.empty()) {
        for (auto at = text.find(current.query); at != std::string::npos; at = text.find(current.query))
            text.replace(at, current.query.size(), "...");
    }
    return text;
}

// Starts from an empty outcome, so a failed transfer never hands out a partial body or its
// headers; only the status survives. The return value lets callers end with `return Fail(...)`.
HttpTransfer::Next HttpTransfer::Fail(NetStatus status, std::string message) {
    const long keptStatus = outcome.status;
    outcome = Outcome{};
    outcome.status = keptStatus;
    outcome.result = NetResult::Failure(status, std::move(message));
    return Next::Finished;
}

HttpTransfer::Next HttpTransfer::Finish(CURLcode code) {
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &outcome.status);
    if (code != CURLE_OK) {
        // The flags come before the code: a refused certificate or an oversize body shows up in
        // `code` only as an abort or a write error.
        if (certificateRefused)
            return Fail(NetStatus::TlsFailed, "the certificate check refused the certificate");
        if (tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            return Fail(NetStatus::TooLarge,
                        "the response is larger than " + std::to_string(plan.maxResponseBytes) + " bytes");
        }
        return Fail(StatusOf(code), ErrorText(code));
    }
    const long status = outcome.status;
    // A 3xx without a usable location, such as 304, falls through and fails below as an HTTP
    // error.
    if (status >= 300 && status < 400) {
        char* location = nullptr;
        curl_easy_getinfo(easy.get(), CURLINFO_REDIRECT_URL, &location);
        if (location) return FollowRedirect(location);
    }
    if (status < 200 || status >= 300) {
        std::string text = "HTTP " + std::to_string(status);
        if (!reason.empty()) text += " " + reason;
        // Only the body is dropped here: unlike after Fail, the headers of an error response stay
        // readable.
        outcome.body.clear();
        outcome.result = NetResult::Failure(NetStatus::HttpError, std::move(text));
        return Next::Finished;
    }
    // OnProgress stores nothing for a request without a body, so a success is set to 1 here.
    if (plan.uploadProgress) plan.uploadProgress->store(1.0f);
    outcome.result = NetResult::Success();
    return Next::Finished;
}

HttpTransfer::Next HttpTransfer::FollowRedirect(const char* location) {
    const std::string status = "HTTP " + std::to_string(outcome.status);
    if (plan.post)
        return Fail(NetStatus::RedirectRefused, "a POST was answered with a redirect (" + status + ")");
    // `redirects` counts the hops already made: with a maximum of 5 the sixth redirect is refused,
    // and with 0 the first.
    if (redirects >= plan.maxRedirects)
        return Fail(NetStatus::RedirectRefused,
                    "more than " + std::to_string(plan.maxRedirects) + " redirects");
    auto next = HttpUrl::Parse(location);
    if (!next) return Fail(NetStatus::RedirectRefused, "a redirect to an address that is not http or https");
    // Going from http to https is allowed; only the step down is refused.
    if (current.scheme == "https" && next->scheme != "https")
        return Fail(NetStatus::RedirectRefused, "a redirect from https to http");
    // The caller's headers may carry credentials meant for the first server only.
    if (!next->SameOrigin(current)) dropCallerHeaders = true;
    current = std::move(*next);
    // `location` belongs to the easy handle, so it is copied before Configure resets that handle.
    // Once set, `dropCallerHeaders` stays set, so a chain that returns to the first server doesn't
    // get the headers back.
    currentText = location;
    ++redirects;
    return Configure() ? Next::Redirect : Next::Finished;
}

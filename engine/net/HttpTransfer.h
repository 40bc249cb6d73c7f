#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/CurlHandles.h"
#include "engine/net/HttpFormPart.h"
#include "engine/net/HttpHeaders.h"
#include "engine/net/HttpUrl.h"
#include "engine/net/NetResult.h"

// One transfer on the HTTP worker: its libcurl handle, the request it sends and the response it
// collects, following redirects by the client's rules. Worker thread only; it touches no engine object.
//
// - Only http and https, for the address and every redirect; redirects only for GET, at most
//   `maxRedirects`, never from https to http; a redirect to another origin drops the caller's headers.
// - Peer and host-name verification are always on; `caFile` replaces the system's trust store.
// - A certificate check gets the leaf (DER) after the standard verification passed; such a transfer
//   never reuses a connection or TLS session, so the check runs every time.
class HttpTransfer {
public:
    using CertificateCheck = std::function<bool(const std::string& der)>;

    // Where a streamed response goes instead of the outcome's body (worker thread side).
    // - Headers runs once, when a 2xx response's header block has ended (redirects never reach it).
    // - Accept takes all of a piece or none; none pauses the transfer until HasRoom reads true again.
    class BodySink {
    public:
        virtual ~BodySink() = default;
        virtual void Headers(long status, const HttpHeaders& headers) = 0;
        virtual bool Accept(const char* data, std::size_t length) = 0;
        virtual bool HasRoom() const = 0;
    };

    // Everything a transfer needs, copied from the request and the settings when it is sent.
    struct Plan {
        bool post = false;
        std::string url;
        std::vector<HttpHeaders::Field> headers;
        bool rawBody = false;  // body holds the raw bytes to send
        std::string body;
        std::vector<HttpFormPart> form;
        long timeLimitMs = 0;  // 0: none
        std::size_t maxResponseBytes = 64u << 20;
        long connectTimeoutMs = 15000;
        long stallSeconds = 60;
        int maxRedirects = 5;
        std::string caFile;                // empty: the system's trust store
        std::vector<std::string> resolve;  // "host:port:address" entries
        CertificateCheck certificateCheck;
        std::shared_ptr<std::atomic<float>> uploadProgress;  // written here, read by the request
        std::shared_ptr<BodySink> sink;  // set: the body streams there, maxResponseBytes is not applied
    };

    struct Outcome {
        NetResult result;
        long status = 0;
        HttpHeaders headers;
        std::string body;
    };

    explicit HttpTransfer(Plan plan);
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Prepares the handle for the first address; false (with the outcome set) when it is refused.
    bool Begin();
    CURL* Easy() const { return easy.get(); }

    enum class Next { Redirect, Finished };
    // Reads how the handle ended; on Redirect the handle is ready to be added again.
    Next Finish(CURLcode code);
    Outcome TakeOutcome() { return std::move(outcome); }
    // A streamed transfer paused on a full sink that has room again; it is then no longer paused.
    bool TakeResume();

private:
    bool Configure();
    void ResetResponse();
    Next FollowRedirect(const char* location);
    Next Fail(NetStatus status, std::string message);
    std::string ErrorText(CURLcode code) const;

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    static int OnProgress(void* self, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal,
                          curl_off_t upNow);
    static int OnConnected(void* self, char* remoteIp, char* localIp, int remotePort, int localPort);

    Plan plan;
    HttpUrl current;
    std::string currentText;
    int redirects = 0;
    bool dropCallerHeaders = false;
    bool tooLarge = false;
    bool certificateRefused = false;
    bool paused = false;        // the sink was full: libcurl holds the piece until resumed
    bool sinkOpened = false;    // the sink has the response's headers
    std::size_t discarded = 0;  // body bytes of a response that is not streamed (an error page)
    std::string reason;         // of the last status line
    std::size_t headerBytes = 0;
    Outcome outcome;
    CurlEasy easy;
    CurlList headerList;
    CurlList resolveList;
    CurlMime mime;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

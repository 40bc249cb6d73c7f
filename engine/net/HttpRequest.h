#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/HttpFormPart.h"
#include "engine/net/HttpHeaders.h"
#include "engine/net/NetResult.h"

// One HTTP(S) GET or POST, built and read on the main thread and carried by the shared HTTP worker.
//
// - Send once; the completion (and Done()) comes on the main thread through the main-thread queue in
//   a later frame, never inside Send, refusals of a bad address included.
// - Cancel, destroying the request or an engine reset drops the completion: nothing is called.
// - A status other than 2xx is a failure ("HTTP 404 Not Found", no body); so are refused, timed-out,
//   cut and oversize transfers and TLS failures, each with its own status.
// - Limits come from the settings `net.http.*` and `net.tls.caFile` when sent (see HttpSettings.h);
//   TLS peer and host-name verification are always on.
// - Logs and error texts show scheme, host and path only: never the query, header values or bodies.
// Main thread only, except the certificate check, which runs on the worker.
class HttpRequest {
public:
    enum class Method { Get, Post };
    using Completion = std::function<void(HttpRequest&)>;
    // Gets the leaf certificate (DER) after the standard verification passed; false refuses it. It runs on
    // the worker; what it writes is visible to the main thread once the request reads as done.
    using CertificateCheck = std::function<bool(const std::string& der)>;

    HttpRequest(Method method, std::string url);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Request headers, sent in the order added.
    void AddHeader(std::string name, std::string value);
    // Raw body bytes of a POST; without a "Content-Type" header they go as "application/octet-stream".
    void SetBody(std::string bytes);
    // Adds a part of a multipart form POST (replaces a raw body).
    void AddFormPart(HttpFormPart part);
    // Whole-transfer limit; 0 (the default) sets none, the stall limit still applies.
    void SetTimeLimitSeconds(float seconds);
    // Caps the response body below the `net.http.maxResponseBytes` setting (never above it).
    void SetMaxResponseBytes(std::size_t bytes);
    // Makes the request check the server's certificate itself; it then never reuses a connection.
    void SetCertificateCheck(CertificateCheck check);

    // Starts the transfer; `done` (optional) runs once when it ends. False when already sent.
    bool Send(Completion done = {});
    // Drops the transfer and its completion; the request then reads as not done.
    void Cancel();

    bool Sending() const;
    bool Done() const;
    bool Succeeded() const { return Done() && result.Ok(); }
    long Status() const { return status; }  // 0 without a response
    const HttpHeaders& ResponseHeaders() const { return headers; }
    const std::string& Body() const { return body; }
    // Share of the request body sent, 0..1; 1 once a response arrived.
    float UploadProgress() const;
    const NetResult& Result() const { return result; }
    Method GetMethod() const { return method; }
    const std::string& Url() const { return url; }

private:
    struct Shared;
    void Complete(NetResult result, long status, HttpHeaders headers, std::string body);

    Method method;
    std::string url;
    HttpHeaders requestHeaders;
    std::string requestBody;
    std::vector<HttpFormPart> form;
    float timeLimitSeconds = 0.0f;
    std::size_t maxResponseBytes = 0;  // 0: the setting's cap
    CertificateCheck certificateCheck;

    std::shared_ptr<Shared> shared;
    bool sent = false;
    bool done = false;
    long status = 0;
    HttpHeaders headers;
    std::string body;
    NetResult result;
};

#pragma once
#include <string>

// How a network operation ended.
enum class NetStatus {
    Success,
    InvalidArgument,    // empty host, port outside 1..65535, zero byte limit
    Busy,               // another operation of the same client is under way
    NotConnected,       // a read without a connection
    ResolveFailed,      // the host name has no address
    ConnectionRefused,  // every address refused the connection
    TimedOut,           // the operation's time limit passed
    ConnectionClosed,   // the peer closed the connection before any byte of a read
    TooLarge,           // the peer sent more than the read's byte limit
    Cancelled,          // the caller closed or cancelled the operation while it waited
    HttpError,          // the server answered with a status other than 2xx ("HTTP 404 Not Found")
    TlsFailed,          // the TLS handshake failed or the certificate was refused (the message says why)
    RedirectRefused,    // a redirect the client does not follow (a POST's, https to http, too many)
    BufferFull,         // the system's send buffer is full; nothing was sent
    Failed,             // any other system error (the message says which)
};

// The outcome of a network operation: a status and a readable reason for failures.
struct NetResult {
    NetStatus status = NetStatus::Success;
    std::string message;

    bool Ok() const { return status == NetStatus::Success; }
    static NetResult Success() { return {}; }
    static NetResult Failure(NetStatus status, std::string message) { return {status, std::move(message)}; }
};

// "Success", "TimedOut" and so on.
const char* NetStatusName(NetStatus status);

/*
 * Maps each network status to a fixed name for log lines.
 */
#include "engine/net/NetResult.h"

// The names are string literals, so the pointer stays valid for the whole run and is never null.
// With no default case, compilers can warn when a new status lacks a name here.
const char* NetStatusName(NetStatus status) {
    switch (status) {
        case NetStatus::Success:
            return "Success";
        case NetStatus::InvalidArgument:
            return "InvalidArgument";
        case NetStatus::Busy:
            return "Busy";
        case NetStatus::NotConnected:
            return "NotConnected";
        case NetStatus::ResolveFailed:
            return "ResolveFailed";
        case NetStatus::ConnectionRefused:
            return "ConnectionRefused";
        case NetStatus::TimedOut:
            return "TimedOut";
        case NetStatus::ConnectionClosed:
            return "ConnectionClosed";
        case NetStatus::TooLarge:
            return "TooLarge";
        case NetStatus::Cancelled:
            return "Cancelled";
        case NetStatus::HttpError:
            return "HttpError";
        case NetStatus::TlsFailed:
            return "TlsFailed";
        case NetStatus::RedirectRefused:
            return "RedirectRefused";
        case NetStatus::BufferFull:
            return "BufferFull";
        case NetStatus::Failed:
            return "Failed";
    }
    // Reached only by a value that matches no enumerator, such as a cast integer.
    return "Unknown";
}

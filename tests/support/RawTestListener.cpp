/*
 * Runs a small loopback TCP server on one background thread. The constructor binds a port that the
 * kernel picks and, except in Refused mode, starts Serve, which takes clients one at a time until
 * the destructor sets the stop flag and joins. The request list is shared with callers under the
 * mutex, while the stop flag and the connection count are atomics. Both poll loops wake at least
 * every 20 ms to look at the stop flag, so a client that sends nothing cannot hold up the
 * destructor.
 */
#include "tests/support/RawTestListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

namespace {

bool SendAll(int socket, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed peer into an error return instead of a SIGPIPE that would end the test process.
        const ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// The Content-Length of a request head, 0 when it has none.
std::size_t ContentLength(const std::string& head) {
    std::string lower = head;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The leading line break ties the match to the start of a header line, so "X-Content-Length:"
    // is not taken for it.
    const auto at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    // 17 is the length of the searched text: 2 for the line break and 15 for "content-length:".
    // strtoull skips the blanks after it and stops at the line end.
    return static_cast<std::size_t>(std::strtoull(lower.c_str() + at + 17, nullptr, 10));
}

}  // namespace

RawTestListener::RawTestListener(Mode mode, std::string reply) : mode(mode), reply(std::move(reply)) {
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 16) != 0)
        return;
    // The port was left 0 for the bind, so the number the kernel chose has to be read back.
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    if (mode == Mode::Refused) {
        // Nothing listens there any more; the kernel answers a connect with a reset.
        ::close(listener);
        listener = -1;
        return;
    }
    // Started last, because Serve uses the listener without a lock.
    thread = std::thread([this] { Serve(); });
}

RawTestListener::~RawTestListener() {
    stopping = true;
    // Join before closing: Serve still polls the listener until it sees the flag.
    if (thread.joinable()) thread.join();
    if (listener >= 0) ::close(listener);
}

std::vector<std::string> RawTestListener::Requests() const {
    std::lock_guard guard(lock);
    return requests;
}

std::string RawTestListener::ReadRequest(int client) {
    std::string data;
    char buffer[16384];
    // npos means that the end of the head has not arrived yet, so the total length is unknown.
    std::size_t wanted = std::string::npos;
    while (!stopping && (wanted == std::string::npos || data.size() < wanted)) {
        pollfd waiting{client, POLLIN, 0};
        if (::poll(&waiting, 1, 20) <= 0) continue;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
        const auto end = data.find("\r\n\r\n");
        // With the blank line found at offset 100 and a Content-Length of 5, the request is
        // complete at 100 + 4 + 5 = 109 bytes.
        if (wanted == std::string::npos && end != std::string::npos)
            wanted = end + 4 + ContentLength(data.substr(0, end + 2));
    }
    return data;
}

void RawTestListener::Serve() {
    std::vector<int> held;
    while (!stopping) {
        pollfd waiting{listener, POLLIN, 0};
        if (::poll(&waiting, 1, 20) <= 0) continue;
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        ++connections;
        if (mode == Mode::Silent) {
            // Kept open until Serve ends, so the client waits for an answer instead of seeing the
            // connection close.
            held.push_back(client);
            continue;
        }
        std::string request = ReadRequest(client);
        {
            // Recorded before the reply goes out, so a client that has its answer will find its
            // request in Requests().
            std::lock_guard guard(lock);
            requests.push_back(std::move(request));
        }
        SendAll(client, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(reply.size()) +
                            "\r\nConnection: close\r\n\r\n" + reply);
        ::close(client);
    }
    for (const int client : held) ::close(client);
}

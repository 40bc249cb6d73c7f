/*
 * Runs a small TCP server on a thread of its own, handling one connection at a time. The
 * constructor binds and listens before the thread starts, so clients can connect as soon as it
 * returns. The destructor raises a flag that the thread checks between short polls.
 */
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

// A Daytime-protocol stand-in on a loopback port for tests: every connection gets `reply` and is
// closed, or, when `silent`, is held open without a byte until the server stops.
class DaytimeServer {
public:
    // If any socket step fails, no thread starts and Port() stays 0.
    explicit DaytimeServer(std::string reply, bool silent = false) : reply(std::move(reply)), silent(silent) {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;  // any free port
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 8) != 0)
            return;
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        thread = std::thread([this] { Serve(); });
    }
    // The thread is joined before the listener is closed, because Serve still polls that
    // descriptor.
    ~DaytimeServer() {
        stopping = true;
        if (thread.joinable()) thread.join();
        if (listener >= 0) ::close(listener);
    }
    DaytimeServer(const DaytimeServer&) = delete;
    DaytimeServer& operator=(const DaytimeServer&) = delete;

    int Port() const { return port; }
    int Connections() const { return connections; }

private:
    void Serve() {
        int held = -1;
        while (!stopping) {
            pollfd waiting{listener, POLLIN, 0};
            // The 20 ms limit lets an idle loop notice the stop flag.
            if (::poll(&waiting, 1, 20) <= 0) continue;
            const int client = ::accept(listener, nullptr, nullptr);
            if (client < 0) continue;
            ++connections;
            // One silent client is held at a time; a newer one replaces it.
            if (silent) {
                if (held >= 0) ::close(held);
                held = client;
                continue;
            }
            std::size_t sent = 0;
            while (sent < reply.size()) {
                // send may take only part of the reply, hence the loop. MSG_NOSIGNAL turns a
                // client that has gone into an error instead of a SIGPIPE that would end the
                // process.
                const ssize_t n = ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += std::size_t(n);
            }
            ::close(client);
        }
        if (held >= 0) ::close(held);
    }

    std::string reply;
    bool silent;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> connections{0};
    std::thread thread;
};

/*
 * Plays the server side of a TCP connection for client tests. The constructor binds a loopback
 * port, listens and, unless the mode is NeverAccept, starts one thread that accepts clients until
 * the destructor stops and joins it. If the socket, bind or listen fails, the object stays without
 * a listener and with port 0, which Listening() reports.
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
#include <vector>

#include "engine/net/FileDescriptor.h"

// A TCP listener on a loopback address for client tests. It either sends a reply to each
// accepted connection and closes it, or holds connections open in silence.
class LoopbackServer {
public:
    // NeverAccept starts no thread, so connections the kernel completes stay in the listen queue
    // and fill it.
    enum class Mode { ReplyAndClose, Silent, NeverAccept };

    explicit LoopbackServer(Mode mode, std::string reply = {}, bool ipv6 = false, int backlog = 8)
        : mode(mode), reply(std::move(reply)) {
        const int family = ipv6 ? AF_INET6 : AF_INET;
        listener.Reset(::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!listener) return;
        if (ipv6) {
            sockaddr_in6 address{};
            address.sin6_family = AF_INET6;
            address.sin6_addr = in6addr_loopback;
            if (::bind(listener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                listener.Reset();
                return;
            }
        } else {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::bind(listener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                listener.Reset();
                return;
            }
        }
        if (::listen(listener.Get(), backlog) != 0) {
            listener.Reset();
            return;
        }
        // The address was bound with port 0, which lets the kernel pick a free one; getsockname
        // reads back its choice.
        sockaddr_storage bound{};
        socklen_t size = sizeof bound;
        ::getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&bound), &size);
        port = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                          : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
        // Started last, once the listener is ready, because Serve() polls it from the new thread.
        if (mode != Mode::NeverAccept) thread = std::thread([this] { Serve(); });
    }

    ~LoopbackServer() {
        stop = true;
        if (thread.joinable()) thread.join();
    }

    bool Listening() const { return listener.Valid(); }
    int Port() const { return port; }
    int Accepted() const { return accepted.load(); }

private:
    void Serve() {
        while (!stop) {
            pollfd p{listener.Get(), POLLIN, 0};
            // The 10 ms limit lets the loop look at stop again even when no client arrives, so the
            // destructor's join returns soon.
            if (::poll(&p, 1, 10) <= 0) continue;
            FileDescriptor client(::accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!client) continue;
            accepted++;
            if (mode == Mode::ReplyAndClose) {
                [[maybe_unused]] auto sent = ::send(client.Get(), reply.data(), reply.size(), MSG_NOSIGNAL);
            } else {
                // Keeping the descriptor keeps the connection open; dropping it here would close
                // it and end the client's wait.
                held.push_back(std::move(client));
            }
        }
    }

    Mode mode;
    std::string reply;
    FileDescriptor listener;
    int port = 0;
    std::atomic<bool> stop{false};
    std::atomic<int> accepted{0};
    std::vector<FileDescriptor> held;
    std::thread thread;
};

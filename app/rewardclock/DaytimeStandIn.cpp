/*
 * Answers each connection with one prepared line, from a thread of its own. Answer replaces the
 * line under the mutex and Serve copies it under the same mutex, so a reply is never half old and
 * half new. When the socket cannot be set up, no thread starts and the port stays 0.
 */
#include "DaytimeStandIn.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

DaytimeStandIn::DaytimeStandIn() {
    Answer(DateTime::UtcNow());
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // never reachable from outside
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 8) != 0)
        return;
    // The address was bound with port 0, so the system picked a free port, which is read back
    // here.
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    thread = std::thread([this] { Serve(); });
}

DaytimeStandIn::~DaytimeStandIn() {
    stopping = true;
    if (thread.joinable()) thread.join();
    if (listener >= 0) ::close(listener);
}

void DaytimeStandIn::Answer(DateTime utc) {
    const std::string line = "\n60305 " + utc.ToString("yy-MM-dd HH:mm:ss") + " 00 0 0 50.0 UTC(NIST) * \n";
    std::lock_guard lock(mutex);
    reply = line;
}

void DaytimeStandIn::Serve() {
    while (!stopping) {
        pollfd waiting{listener, POLLIN, 0};
        // The 20 ms limit lets the loop notice `stopping`; the destructor's join depends on it.
        if (::poll(&waiting, 1, 20) <= 0) continue;
        const int client = ::accept(listener, nullptr, nullptr);
        if (client < 0) continue;
        std::string line;
        {
            std::lock_guard lock(mutex);
            line = reply;
        }
        std::size_t sent = 0;
        while (sent < line.size()) {
            const ssize_t n = ::send(client, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += std::size_t(n);
        }
        ::close(client);
    }
}

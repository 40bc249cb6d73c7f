#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A plain TCP listener on 127.0.0.1 for faults no HTTP server library makes on purpose:
// - Refused: a port that was bound and closed again, so connecting to it is refused;
// - Silent: accepts and never sends a byte (a TLS handshake that never answers);
// - RecordHttp: reads one HTTP request per connection byte for byte, answers "200 OK" with `reply`
//   as the body, and closes, so tests can see header order and exact body bytes.
class RawTestListener {
public:
    enum class Mode { Refused, Silent, RecordHttp };

    explicit RawTestListener(Mode mode, std::string reply = {});
    ~RawTestListener();
    RawTestListener(const RawTestListener&) = delete;
    RawTestListener& operator=(const RawTestListener&) = delete;

    int Port() const { return port; }
    // The raw requests read so far (RecordHttp).
    std::vector<std::string> Requests() const;
    int Connections() const { return connections; }

private:
    void Serve();
    std::string ReadRequest(int client);

    Mode mode;
    std::string reply;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> connections{0};
    mutable std::mutex lock;
    std::vector<std::string> requests;
    std::thread thread;
};

#pragma once
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Orvex::MP {
class NetworkPackage;
}

// A loopback session server for tests and hand runs: TCP and UDP on one port of 127.0.0.1, speaking
// the game's packet codec. It records what clients send, decrypts their handshakes with its key, and
// plays a script against each TCP connection (docs/servers.md gives the script form).
//
// - Every byte received is kept per transport (and appended to "tcp.bin" / "udp.bin" in the capture
//   folder when one is given); decoded commands are kept by name in arrival order.
// - A "New-Connection" command with a text value is decrypted with the key and the IV text (the
//   game name followed by the library version); the JSON texts are kept per transport. The texts
//   "OK" (a confirmed acceptance) and "FirstSyncScene" (the end of the first scene pass) are no
//   handshakes; the stand-in does not answer the latter.
// - UDP replies go to the address the last datagram came from.
// - It does not serve the data store for oversize commands: a test that needs it runs the data-store
//   stand-in beside this one and names its address as the session item's domain.
class SessionStandin {
public:
    // How handshakes are answered. Off: they are only recorded (the client is never accepted).
    struct Answers {
        bool enabled = false;
        // Members laid over the default TCP acceptance (a null member removes it).
        nlohmann::json tcpReply = nlohmann::json::object();
        bool refuse = false;  // answer with a refusal of these texts instead
        std::string errorKey = "SESSION-FULL";
        std::string errorText = "The session is full";
        bool manager = false;  // promote the client to manager before accepting it
    };
    // The TCP acceptance the stand-in sends by default, before Answers::tcpReply is laid over it.
    static nlohmann::json DefaultAcceptance();

    struct Options {
        std::string key;     // the handshake key text; empty: handshakes are not decrypted
        std::string ivText;  // game name + library version
        std::vector<nlohmann::json> script;
        std::filesystem::path captureFolder;  // empty: keep in memory only
        Answers answers;                      // when enabled, the script runs after acceptance
    };

    explicit SessionStandin(Options options);
    ~SessionStandin();
    SessionStandin(const SessionStandin&) = delete;
    SessionStandin& operator=(const SessionStandin&) = delete;

    int Port() const { return port; }
    int TcpConnections() const { return tcpConnections.load(); }

    // What arrived, per transport ("tcp" or "udp").
    std::vector<std::uint8_t> Received(const std::string& transport) const;
    std::vector<std::string> Commands(const std::string& transport) const;
    std::vector<std::string> Handshakes(const std::string& transport) const;
    std::size_t Datagrams() const;
    // The reader's errors: packets of that transport it dropped, and why.
    std::vector<std::string> Errors(const std::string& transport) const;
    // True once the script of the latest connection has run to its end.
    bool ScriptDone() const { return scriptDone.load(); }

    // Waits (up to the limit) until the test holds; polls the recorded state.
    bool WaitFor(const std::function<bool()>& test,
                 std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

    // A packet of one command, encoded by the server-side codec of the transport. `type` picks the
    // value's form: "int", "float", "bool", "string", "vector3", "floats", "strings", "json".
    std::vector<std::uint8_t> Encode(const std::string& transport, const std::string& command,
                                     std::int32_t objectId, const nlohmann::json& value,
                                     const std::string& type);
    // Sends a run as it is; false when that transport has no peer.
    bool SendRaw(const std::string& transport, const std::vector<std::uint8_t>& bytes);
    // Closes the current TCP connection.
    void CloseTcp();
    // Ends the TCP connection with a reset instead of a close.
    void ResetTcp();

private:
    struct Transport;
    void AcceptLoop();
    void ReadTcp(int fd);
    void ReadUdp();
    // Records what arrived; true when it held a handshake to answer.
    bool Record(Transport& t, const std::uint8_t* bytes, std::size_t n);
    void Answer(const std::string& transport);
    void RunScript();
    void RunStep(const nlohmann::json& step);
    // With "registerAll" on: answers each announcement not answered yet with "GameObject-New-Set-Id".
    void AnswerRegistrations();
    // The instance id the client announced for a hierarchy path, waited for up to `limit`.
    std::optional<std::int32_t> InstanceIdOf(const std::string& path, std::chrono::milliseconds limit) const;
    Transport& Of(const std::string& transport);
    const Transport& Of(const std::string& transport) const;

    // The answers in force; a script step ("answers") may change them for later handshakes.
    Answers CurrentAnswers() const;

    Options options;
    mutable std::mutex answersLock;  // guards options.answers
    int tcpListener = -1;
    int udpSocket = -1;
    int port = 0;
    std::unique_ptr<Transport> tcp;
    std::unique_ptr<Transport> udp;
    std::atomic<int> tcpClient{-1};
    std::atomic<int> tcpConnections{0};
    std::atomic<bool> stopping{false};
    std::atomic<bool> scriptDone{false};
    std::thread acceptThread;
    std::thread udpThread;
    std::vector<std::thread> readers;
    // Held from encoding a packet to sending it when two threads send (the script and the answers).
    std::mutex sendOrderLock;
    // The registration answers (guarded by the TCP transport's lock).
    bool registerAll = false;
    std::int32_t nextServerId = 1;
    std::size_t registrationsAnswered = 0;
    std::map<std::int32_t, std::int32_t> serverIds;  // instance id to the server id given
};

/*
 * Plays the server end of a game session on loopback, with TCP and UDP on one port: it records and
 * decodes what the client sends, answers handshakes and runs a scripted list of steps. The accept
 * thread takes a client, starts a reader thread for it and then runs the script itself; another
 * thread reads UDP. Both kinds of reader pass bytes to Record and call Answer when it reports a
 * handshake. Outgoing packets are made by Encode and sent by SendRaw, and sendOrderLock joins the
 * two where packets must leave in the order they were encoded.
 */
#include "tests/support/session/SessionStandin.h"

#include "multiplayer/transport/HandshakeCipher.h"
#include "multiplayer/transport/NetworkPackage.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>

using Orvex::MP::HandshakeCipher;
using Orvex::MP::JObject;
using Orvex::MP::NetValue;
using Orvex::MP::NetworkPackage;

// The state of one transport. The lock guards the records, the reader and the peer, while
// writerLock guards the writer alone, so encoding does not wait for recording. The records run on
// across connections; the reader and writer are replaced because their vocabulary belongs to one
// connection.
struct SessionStandin::Transport {
    std::string name;
    mutable std::mutex lock;
    std::vector<std::uint8_t> received;
    std::vector<std::string> commands;
    std::vector<std::string> handshakes;
    std::vector<std::string> errors;
    std::size_t datagrams = 0;
    std::size_t connectionStart = 0;  // commands before the current TCP connection
    // Own-object announcements ("GameObject-New"): instance id and hierarchy path, in arrival order.
    std::vector<std::pair<std::int32_t, std::string>> announced;
    std::unique_ptr<NetworkPackage> reader = std::make_unique<NetworkPackage>();
    std::unique_ptr<NetworkPackage> writer = std::make_unique<NetworkPackage>();
    std::mutex writerLock;
    sockaddr_in peer{};
    bool hasPeer = false;
};

namespace {
// Turns a script's JSON value into the wire type the step names. A value of the wrong kind, a
// vector3 with fewer than three numbers or an unknown type name throws, which ends the script when
// a step caused it.
NetValue ValueOf(const nlohmann::json& value, const std::string& type) {
    if (type == "int") return value.get<std::int32_t>();
    if (type == "float") return value.get<float>();
    if (type == "bool") return value.get<bool>();
    if (type == "string") return value.get<std::string>();
    if (type == "vector3")
        return Vector3(value.at(0).get<float>(), value.at(1).get<float>(), value.at(2).get<float>());
    if (type == "floats") return value.get<std::vector<float>>();
    if (type == "strings") return value.get<std::vector<std::string>>();
    if (type == "json") return JObject{value};
    throw std::invalid_argument("unknown value type \"" + type + "\"");
}

std::vector<std::uint8_t> FromHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    // Takes two digits per byte, without separators: "FF00" gives 255 and 0. The bound i + 1
    // leaves out an odd last digit.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

bool SendAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        // A send may take just part of the data, so the loop goes on from where it stopped.
        // MSG_NOSIGNAL makes a closed peer an error here instead of a SIGPIPE that would end the
        // process.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}
}  // namespace

SessionStandin::SessionStandin(Options options)
    : options(std::move(options)), tcp(std::make_unique<Transport>()), udp(std::make_unique<Transport>()) {
    tcp->name = "tcp";
    udp->name = "udp";
    // TCP and UDP on the same port: take a free TCP port, then bind UDP to it (retry on a clash).
    for (int attempt = 0; attempt < 20 && port == 0; ++attempt) {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        // Port 0 lets the system choose; getsockname then writes the chosen port into this same
        // address, which the UDP bind reuses.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener, 8) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(listener);
            continue;
        }
        const int datagrams = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (::bind(datagrams, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(listener);
            ::close(datagrams);
            continue;
        }
        // The members are set once both binds have succeeded. Until then port stays 0, which keeps
        // the loop trying, up to 20 times.
        tcpListener = listener;
        udpSocket = datagrams;
        port = ntohs(address.sin_port);
    }
    if (port == 0) throw std::runtime_error("session stand-in: no free port");
    // The parameter of the same name has been moved from, so the member must be read.
    if (!this->options.captureFolder.empty())
        std::filesystem::create_directories(this->options.captureFolder);
    // Started last, because both loops use the sockets, transports and options straight away.
    acceptThread = std::thread([this] { AcceptLoop(); });
    udpThread = std::thread([this] { ReadUdp(); });
}

SessionStandin::~SessionStandin() {
    // The flag comes first, so the loops woken by the shutdowns see it and end. The accept thread
    // is joined before the readers because it adds to that list, and the sockets are closed after
    // the joins, when no thread can still use them.
    stopping = true;
    ::shutdown(tcpListener, SHUT_RDWR);
    ::shutdown(udpSocket, SHUT_RDWR);
    CloseTcp();
    if (acceptThread.joinable()) acceptThread.join();
    if (udpThread.joinable()) udpThread.join();
    for (std::thread& reader : readers) {
        if (reader.joinable()) reader.join();
    }
    ::close(tcpListener);
    ::close(udpSocket);
}

SessionStandin::Transport& SessionStandin::Of(const std::string& transport) {
    // Any name other than "udp" means TCP.
    return transport == "udp" ? *udp : *tcp;
}

const SessionStandin::Transport& SessionStandin::Of(const std::string& transport) const {
    return transport == "udp" ? *udp : *tcp;
}

// The script runs on this thread, so the next client is accepted after the script has ended.
// RunScript checks between steps whether the client is gone, which lets a reconnect through.
void SessionStandin::AcceptLoop() {
    while (!stopping) {
        pollfd fd{tcpListener, POLLIN, 0};
        if (::poll(&fd, 1, 50) <= 0) continue;
        const int client = ::accept4(tcpListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        CloseTcp();  // one client at a time: a new connection replaces the old one
        {
            // A new client knows no command names yet, so both writers start afresh before the
            // connection is published in tcpClient.
            std::lock_guard<std::mutex> guard(tcp->writerLock);
            tcp->writer = std::make_unique<NetworkPackage>();
        }
        {
            std::lock_guard<std::mutex> guard(udp->writerLock);
            udp->writer = std::make_unique<NetworkPackage>();
        }
        // Set before the reader starts, so that an answer to the first handshake finds a client to
        // go to. The count is raised before the script runs, so the first connection is number 1.
        tcpClient = client;
        ++tcpConnections;
        scriptDone = false;
        readers.emplace_back([this, client] { ReadTcp(client); });
        RunScript();
        scriptDone = true;
    }
}

// The full acceptance that a TCP handshake gets by default; Answer then changes it key by key from
// the configured reply.
nlohmann::json SessionStandin::DefaultAcceptance() {
    return nlohmann::json{{"status", "OK"},
                          {"syncPeriod", 10},
                          {"syncGameObject", true},
                          {"reConnect", false},
                          {"sessionHash", "session-hash"},
                          {"playerHash", "player-hash"},
                          {"playerServerId", 1},
                          {"players", nlohmann::json::object()},
                          {"currentChannels", nlohmann::json::array()},
                          {"managerData", nlohmann::json::object()},
                          {"managerDataType", nlohmann::json::object()},
                          {"name", "Loopback"},
                          {"createPlayerId", "creator"},
                          {"sessionId", "session-1"},
                          {"newPlayerAccept", true},
                          {"hidden", false},
                          {"password", false},
                          {"type", "{}"},
                          {"scene", "World"},
                          {"maxPlayer", 8},
                          {"currentPlayer", 1},
                          {"chat", false},
                          {"voice", false},
                          {"voiceServer", ""},
                          {"removePlayerAfterLeavingSeconds", 60}};
}

void SessionStandin::Answer(const std::string& transport) {
    // One copy serves the whole reply, so a script step that changes the answers meanwhile cannot
    // mix two settings in it.
    const Answers a = CurrentAnswers();
    nlohmann::json reply;
    if (a.refuse) {
        reply = {{"status", "FAILED"}, {"errorKey", a.errorKey}, {"errorText", a.errorText}};
    } else if (transport == "udp") {
        reply = {{"status", "OK"}};
    } else {
        reply = DefaultAcceptance();
        // The configured reply is laid over the default: {"maxPlayer": 4} replaces the 8, and
        // {"scene": null} removes the scene key altogether.
        for (const auto& [key, value] : a.tcpReply.items()) {
            if (value.is_null()) {
                reply.erase(key);
            } else {
                reply[key] = value;
            }
        }
        // The manager notice goes out before the acceptance itself.
        if (a.manager) SendRaw("tcp", Encode("tcp", "Congratulations-You-Are-Now-A-Manager", -1, 0, "int"));
    }
    SendRaw(transport, Encode(transport, "New-Connection", 0, reply, "json"));
}

// Stores the bytes, feeds them to the reader and returns whether they completed a handshake. The
// caller sends the answer after the lock is released, so a slow send does not hold up the getters.
bool SessionStandin::Record(Transport& t, const std::uint8_t* bytes, std::size_t n) {
    bool handshake = false;
    std::lock_guard<std::mutex> guard(t.lock);
    // Kept before parsing, so bytes the reader rejects are still in the record and the capture
    // file.
    t.received.insert(t.received.end(), bytes, bytes + n);
    if (!options.captureFolder.empty()) {
        std::ofstream out(options.captureFolder / (t.name + ".bin"), std::ios::binary | std::ios::app);
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(n));
    }
    const bool ready = t.reader->ReceiveBegin(std::span<const std::uint8_t>(bytes, n));
    if (!t.reader->LastReceiveError().empty()) t.errors.push_back(t.reader->LastReceiveError());
    if (!ready) return false;
    // One piece of input may hold several commands, so parsing goes on until the reader has no
    // more. The name refers to the reader's own field, which is why it is copied into the list.
    while (t.reader->ReceiveParse(false)) {
        if (!t.reader->LastReceiveError().empty()) t.errors.push_back(t.reader->LastReceiveError());
        const std::string& name = t.reader->Receive_Command;
        if (name.empty()) continue;
        t.commands.push_back(name);
        if (name == "GameObject-New") {
            // Data of another type gives null here. The announcement is still listed under its id,
            // so it can get a server id even without a usable path.
            const auto* description = std::get_if<JObject>(&t.reader->Receive_Data);
            std::string hierarchy;
            if (description && description->value.is_object() && description->value.contains("hierarchy") &&
                description->value["hierarchy"].is_string())
                hierarchy = description->value["hierarchy"].get<std::string>();
            t.announced.emplace_back(t.reader->Receive_ObjectId, hierarchy);
        }
        const auto* text = std::get_if<std::string>(&t.reader->Receive_Data);
        // "OK" confirms an acceptance and "FirstSyncScene" ends the client's first scene pass; any
        // other text is a handshake.
        if (name == "New-Connection" && text && *text != "OK" && *text != "FirstSyncScene" &&
            !options.key.empty()) {
            // A text that cannot be decrypted still adds an entry and still counts as a handshake,
            // so it is answered like the others. Without a configured key no handshake is
            // recognised, and none is answered.
            t.handshakes.push_back(
                HandshakeCipher::DecryptString(*text, options.key, options.ivText).value_or(""));
            handshake = true;
        }
    }
    return handshake;
}

void SessionStandin::ReadTcp(int fd) {
    {
        std::lock_guard<std::mutex> guard(tcp->lock);
        tcp->reader = std::make_unique<NetworkPackage>();  // each connection starts a new vocabulary
    }
    std::vector<std::uint8_t> buffer(65536);
    // The 50 ms poll lets the thread notice the stop flag on a silent connection. A recv of 0
    // means the stream ended, either by the client or through the shutdown in CloseTcp.
    while (!stopping) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
        if (n <= 0) break;
        if (Record(*tcp, buffer.data(), static_cast<std::size_t>(n)) && CurrentAnswers().enabled)
            Answer("tcp");
        AnswerRegistrations();
    }
    // Clears tcpClient only if it still holds this descriptor; a newer connection may have taken
    // its place and must stay. This thread alone closes the descriptor, after the clearing, so
    // later sends do not pick up a closed number.
    int expected = fd;
    tcpClient.compare_exchange_strong(expected, -1);
    ::close(fd);
}

void SessionStandin::ReadUdp() {
    std::vector<std::uint8_t> buffer(65536);
    while (!stopping) {
        pollfd p{udpSocket, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        sockaddr_in from{};
        socklen_t length = sizeof(from);
        const ssize_t n = ::recvfrom(udpSocket, buffer.data(), buffer.size(), 0,
                                     reinterpret_cast<sockaddr*>(&from), &length);
        // Unlike on TCP, 0 is a valid result here: an empty datagram.
        if (n < 0) continue;
        {
            std::lock_guard<std::mutex> guard(udp->lock);
            // The latest sender becomes the peer. It is stored before Record and Answer run
            // because SendRaw refuses to send while no peer is known.
            udp->peer = from;
            udp->hasPeer = true;
            ++udp->datagrams;
        }
        if (Record(*udp, buffer.data(), static_cast<std::size_t>(n)) && CurrentAnswers().enabled)
            Answer("udp");
    }
}

std::vector<std::uint8_t> SessionStandin::Encode(const std::string& transport, const std::string& command,
                                                 std::int32_t objectId, const nlohmann::json& value,
                                                 const std::string& type) {
    Transport& t = Of(transport);
    // Held from adding the command to starting the next packet, so two threads cannot put their
    // commands into one packet. ValueOf runs before CommandAdd, so a bad value throws without a
    // command having been added.
    std::lock_guard<std::mutex> guard(t.writerLock);
    t.writer->CommandAdd(command, objectId, ValueOf(value, type));
    const auto packet = t.writer->CommandFinish(transport == "tcp");
    // Copied out before CommandBegin readies the writer for the next packet.
    std::vector<std::uint8_t> bytes(packet.begin(), packet.end());
    t.writer->CommandBegin();
    return bytes;
}

// Returns false without a peer or client, or when not everything was sent. It takes no order lock:
// callers that need packets in writer order hold sendOrderLock around both Encode and this call.
bool SessionStandin::SendRaw(const std::string& transport, const std::vector<std::uint8_t>& bytes) {
    if (transport == "udp") {
        sockaddr_in peer{};
        {
            std::lock_guard<std::mutex> guard(udp->lock);
            if (!udp->hasPeer) return false;
            peer = udp->peer;
        }
        return ::sendto(udpSocket, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&peer),
                        sizeof(peer)) == static_cast<ssize_t>(bytes.size());
    }
    const int fd = tcpClient.load();
    return fd >= 0 && SendAll(fd, bytes.data(), bytes.size());
}

void SessionStandin::CloseTcp() {
    // The exchange gives the descriptor to one caller only, so a repeated close does nothing. The
    // shutdown wakes the reader.
    const int fd = tcpClient.exchange(-1);
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);  // its reader closes it
}

void SessionStandin::ResetTcp() {
    const int fd = tcpClient.exchange(-1);
    if (fd < 0) return;
    // No lingering: the reader's close sends a reset. Shutting the read side ends the reader without
    // a FIN going out first.
    const linger abort{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
    ::shutdown(fd, SHUT_RD);
}

// This and the getters below return copies made under the lock, so callers can go through them
// while the threads add more. The lists cover every connection so far, not just the current one.
std::vector<std::uint8_t> SessionStandin::Received(const std::string& transport) const {
    const Transport& t = Of(transport);
    std::lock_guard<std::mutex> guard(t.lock);
    return t.received;
}

std::vector<std::string> SessionStandin::Commands(const std::string& transport) const {
    const Transport& t = Of(transport);
    std::lock_guard<std::mutex> guard(t.lock);
    return t.commands;
}

std::vector<std::string> SessionStandin::Handshakes(const std::string& transport) const {
    const Transport& t = Of(transport);
    std::lock_guard<std::mutex> guard(t.lock);
    return t.handshakes;
}

std::vector<std::string> SessionStandin::Errors(const std::string& transport) const {
    const Transport& t = Of(transport);
    std::lock_guard<std::mutex> guard(t.lock);
    return t.errors;
}

std::size_t SessionStandin::Datagrams() const {
    std::lock_guard<std::mutex> guard(udp->lock);
    return udp->datagrams;
}

bool SessionStandin::WaitFor(const std::function<bool()>& test, std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The test runs at least once, even with a limit of 0. Callers must not hold a lock that the
    // test takes, since std::mutex cannot be locked twice by one thread.
    while (!test()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

SessionStandin::Answers SessionStandin::CurrentAnswers() const {
    // A script step may change the answers while a reader thread looks them up, hence the lock and
    // the copy.
    std::lock_guard<std::mutex> guard(answersLock);
    return options.answers;
}

// Runs on the TCP reader after each piece of input and on the script thread when registering is
// switched on. The shared position registrationsAnswered gives each announcement to one of them.
// With ids 50, 51, 50 announced and a first server id of 1, the answers are 1, 2 and 1.
void SessionStandin::AnswerRegistrations() {
    std::vector<std::pair<std::int32_t, std::int32_t>> answers;  // instance id, server id
    {
        std::lock_guard<std::mutex> guard(tcp->lock);
        // The position does not move while registering is off, so earlier announcements are
        // answered once it is on.
        if (!registerAll) return;
        for (; registrationsAnswered < tcp->announced.size(); ++registrationsAnswered) {
            const std::int32_t instanceId = tcp->announced[registrationsAnswered].first;
            // A repeated request of one instance id keeps the server id it was given.
            auto [entry, added] = serverIds.try_emplace(instanceId, nextServerId);
            if (added) ++nextServerId;
            answers.emplace_back(instanceId, entry->second);
        }
    }
    // Sent after tcp->lock is released, so Record can go on taking input while a send blocks.
    for (const auto& [instanceId, serverId] : answers) {
        std::lock_guard<std::mutex> order(sendOrderLock);
        SendRaw("tcp", Encode("tcp", "GameObject-New-Set-Id", instanceId, serverId, "int"));
    }
}

std::optional<std::int32_t> SessionStandin::InstanceIdOf(const std::string& path,
                                                         std::chrono::milliseconds limit) const {
    std::optional<std::int32_t> found;
    WaitFor(
        [&] {
            std::lock_guard<std::mutex> guard(tcp->lock);
            for (const auto& [id, hierarchy] : tcp->announced) {
                if (hierarchy == path) found = id;  // the latest announcement of the path
            }
            // Stopping ends the wait early; the result is then empty if the path was never
            // announced.
            return found.has_value() || stopping.load();
        },
        limit);
    return found;
}

void SessionStandin::RunScript() {
    {
        std::lock_guard<std::mutex> guard(tcp->lock);
        // The command list is not cleared between connections. If it holds 12 entries now, the
        // count below starts at index 12.
        tcp->connectionStart = tcp->commands.size();
    }
    // If answers are off or refusing, no acceptance goes out to be confirmed, so the steps start
    // at once. A timed-out wait does not stop them either.
    if (const Answers a = CurrentAnswers(); a.enabled && !a.refuse) {
        // The script starts once the client confirmed its acceptance (its second "New-Connection").
        WaitFor([this] {
            std::lock_guard<std::mutex> guard(tcp->lock);
            return stopping || tcpClient.load() < 0 ||
                   std::count(tcp->commands.begin() + static_cast<std::ptrdiff_t>(tcp->connectionStart),
                              tcp->commands.end(), "New-Connection") >= 2;
        });
    }
    for (const nlohmann::json& step : options.script) {
        if (stopping || tcpClient.load() < 0) return;
        // The whole script runs again for each connection. A step with "connection": 2 is passed
        // over on the first and carried out on the second.
        if (step.contains("connection") && step["connection"].get<int>() != tcpConnections.load()) continue;
        try {
            RunStep(step);
        } catch (const std::exception&) {
            return;  // a malformed step ends the script
        }
    }
}

void SessionStandin::RunStep(const nlohmann::json& step) {
    const std::string on = step.value("on", std::string("tcp"));
    // Sleeps in slices of 5 ms, so that a long pause does not hold up the destructor.
    const auto sleepMs = [this](int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!stopping && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    const auto limit = std::chrono::milliseconds(step.value("timeoutMs", 10000));
    // An object id or int value "@PATH" is the instance id the client announced for that path.
    const auto resolve = [&](const nlohmann::json& value) -> nlohmann::json {
        if (!value.is_string()) return value;
        const std::string text = value.get<std::string>();
        if (text.empty() || text[0] != '@') return value;
        const auto id = InstanceIdOf(text.substr(1), limit);
        if (!id) throw std::invalid_argument("no object announced at " + text);
        return *id;
    };
    const auto packet = [&] {
        const std::string type = step.value("type", std::string("int"));
        nlohmann::json value = step.value("value", nlohmann::json());
        if (type == "int") value = resolve(value);
        return Encode(on, step.at("command").get<std::string>(),
                      resolve(step.value("objectId", nlohmann::json(0))).get<std::int32_t>(), value, type);
    };
    const std::string action = step.at("do").get<std::string>();
    if (action == "wait") {  // until a command of that name has arrived N times on the transport
        const std::string name = step.at("command").get<std::string>();
        // Counts from the first connection on, so commands of an earlier client can already
        // satisfy it. A timeout is ignored and the script goes on.
        const std::size_t times = step.value("times", 1);
        WaitFor(
            [&] {
                const auto commands = Commands(on);
                return static_cast<std::size_t>(std::count(commands.begin(), commands.end(), name)) >=
                           times ||
                       stopping;
            },
            std::chrono::milliseconds(step.value("timeoutMs", 10000)));
    } else if (action == "send") {
        // Packets leave in the order the writer made them, so the peer learns each object id before
        // a packet that uses it, whichever thread sends. A step's own "@PATH" is resolved first, so
        // the lock is not held while it waits.
        nlohmann::json resolved = step;
        if (resolved.contains("objectId")) resolved["objectId"] = resolve(resolved["objectId"]);
        if (resolved.value("type", std::string("int")) == "int" && resolved.contains("value"))
            resolved["value"] = resolve(resolved["value"]);
        std::lock_guard<std::mutex> order(sendOrderLock);
        SendRaw(on, Encode(on, resolved.at("command").get<std::string>(), resolved.value("objectId", 0),
                           resolved.value("value", nlohmann::json()),
                           resolved.value("type", std::string("int"))));
    } else if (action == "raw") {
        // These bytes bypass the writer, so its vocabulary does not learn of them.
        SendRaw(on, FromHex(step.at("hex").get<std::string>()));
    } else if (action == "answers") {  // how later handshakes are answered
        std::lock_guard<std::mutex> guard(answersLock);
        Answers& a = options.answers;
        a.enabled = true;
        // Refusing and the manager notice fall back to off when the step leaves them out, while
        // the error texts and the reply keep their earlier values.
        a.refuse = step.value("refuse", false);
        a.errorKey = step.value("errorKey", a.errorKey);
        a.errorText = step.value("errorText", a.errorText);
        a.manager = step.value("manager", false);
        if (step.contains("reply")) a.tcpReply = step.at("reply");
    } else if (action == "registerAll") {  // answer every own-object announcement, earlier ones too
        {
            // The block frees the lock before AnswerRegistrations takes the same mutex; holding it
            // would deadlock.
            std::lock_guard<std::mutex> guard(tcp->lock);
            registerAll = true;
            nextServerId = step.value("firstServerId", 1);
        }
        AnswerRegistrations();
    } else if (action == "close") {
        CloseTcp();
    } else if (action == "reset") {
        ResetTcp();
    } else if (action == "closeMidPacket") {
        const std::vector<std::uint8_t> bytes = packet();
        // Sends the first half, rounded down: 20 bytes of a 41-byte packet. The short pause gives
        // them time to arrive before the close.
        SendRaw("tcp", std::vector<std::uint8_t>(
                           bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)));
        sleepMs(20);
        CloseTcp();
    } else if (action == "silent") {
        sleepMs(step.value("ms", 1000));
    } else if (action == "drip") {
        // Over TCP this splits one packet across many reads, 40 bytes taking about 200 ms at the
        // default interval. Over UDP each byte is a datagram of its own.
        for (const std::uint8_t byte : packet()) {
            SendRaw(on, {byte});
            sleepMs(step.value("intervalMs", 5));
        }
    } else if (action == "claimFull") {  // a header that claims 65535 bytes, then nothing
        SendRaw(on, {0xFF, 0xFF, 0x00, 0x01});
    } else if (action == "flood") {
        // The same seed gives the same bytes on each run, so a failure can be repeated. The
        // defaults send 100 runs of 1000 bytes, and a failed send ends the step early.
        std::mt19937 random(step.value("seed", 1u));
        const int count = step.value("count", 100);
        const std::size_t bytes = step.value("bytes", 1000);
        for (int i = 0; i < count && !stopping; ++i) {
            std::vector<std::uint8_t> run(bytes);
            for (std::uint8_t& b : run) b = static_cast<std::uint8_t>(random());
            if (!SendRaw(on, run)) return;
        }
    } else {
        throw std::invalid_argument("unknown step \"" + action + "\"");
    }
}

/*
 * Serves scripted game services over HTTPS on a loopback port. GET and POST requests go to
 * Impl::Handle, which records the request, turns its path into an endpoint name and, under one
 * lock, takes a scripted fault and lets the store, the radio or the room state build the reply.
 * Waiting and filling in the response happen after that lock is released. The public setters and
 * the getters of recorded or stored data take the same lock, so a test can change the script while
 * requests run.
 */
#include "tests/support/ServicesStandIn.h"

#include "tests/support/ServicesStandInRadio.h"
#include "tests/support/ServicesStandInRooms.h"
#include "tests/support/ServicesStandInStore.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace {
// Gives -1 for a character that is no hex digit, which lets FormDecode check both digits before it
// uses either.
int FromHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string FormDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && FromHex(text[i + 1]) >= 0 &&
                   FromHex(text[i + 2]) >= 0) {
            // "%41" becomes 4 * 16 + 1 = 65, the letter A. An escape that is cut short or has a
            // wrong digit, such as "%4" at the end, is kept as plain text.
            out += static_cast<char>(FromHex(text[i + 1]) * 16 + FromHex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// "/" answers 200, so the certificate probe of the base address sees a plain success.
ServicesStandInRooms::Reply RootReply() {
    ServicesStandInRooms::Reply reply;
    reply.text = "game services stand-in";
    return reply;
}

// Works on the raw target, so fields keep their order and repeated keys. "/x?a=1&&b" gives a = "1"
// and b = "": the empty piece between the two separators is skipped, and a key without "=" gets an
// empty value.
std::vector<ServicesStandIn::Field> ParseQuery(const std::string& target) {
    std::vector<ServicesStandIn::Field> fields;
    const auto mark = target.find('?');
    if (mark == std::string::npos) return fields;
    const std::string query = target.substr(mark + 1);
    std::size_t start = 0;
    while (start <= query.size()) {
        const auto end = std::min(query.find('&', start), query.size());
        const std::string pair = query.substr(start, end - start);
        if (!pair.empty()) {
            const auto equals = pair.find('=');
            // Decoding comes after the split, so an escaped "&" or "=" inside a value does not cut
            // the field. Without "=", equals is npos and substr returns the whole pair as the key.
            fields.emplace_back(FormDecode(pair.substr(0, equals)),
                                equals == std::string::npos ? "" : FormDecode(pair.substr(equals + 1)));
        }
        start = end + 1;
    }
    return fields;
}
}  // namespace

// A repeated key gives its first value. A key that is present but empty gives an empty string,
// which still counts as present.
std::optional<std::string> ServicesStandIn::Request::Query(const std::string& key) const {
    for (const auto& [name, value] : query)
        if (name == key) return value;
    return std::nullopt;
}

// The lock covers the room state, store, radio, recorded requests and faults. The port is settled
// in the constructor before the server thread starts, so it is read without the lock.
struct ServicesStandIn::Impl {
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    int port = -1;
    mutable std::mutex lock;
    ServicesStandInRooms state;  // guarded by lock
    ServicesStandInStore store;
    ServicesStandInRadio radio;
    std::vector<Request> requests;
    std::map<std::string, Fault> faults;

    // The caller must hold the lock. Returns a copy, as the entry may be erased here: with times =
    // 2 the first request leaves 1 and the second removes the fault. A negative count is never
    // lowered, so such a fault stays until it is replaced or cleared.
    std::optional<Fault> TakeFault(const std::string& endpoint) {
        const auto it = faults.find(endpoint);
        if (it == faults.end()) return std::nullopt;
        Fault fault = it->second;
        if (it->second.times > 0 && --it->second.times == 0) faults.erase(it);
        return fault;
    }

    std::string Base() const { return "https://127.0.0.1:" + std::to_string(port) + "/"; }

    void Handle(const httplib::Request& request, httplib::Response& response) {
        Request copy;
        copy.method = request.method;
        copy.path = request.path;
        copy.query = ParseQuery(request.target);
        // cpp-httplib adds the connection's own addresses and ports to the header map under these
        // prefixes; they were not sent by the client and are left out of the record.
        for (const auto& [name, value] : request.headers)
            if (name.rfind("REMOTE_", 0) != 0 && name.rfind("LOCAL_", 0) != 0)
                copy.headers.emplace_back(name, value);
        copy.body = request.body;
        for (const auto& [field, file] : request.files)
            copy.files.push_back({field, file.filename, file.content_type, file.content});

        std::string endpoint = request.path.substr(request.path.empty() ? 0 : 1);
        // One path serves three uses, told apart by which query key is present, whatever its
        // value: "latencyTest?list=" becomes latencyList. With both keys, "list" wins.
        if (endpoint == "latencyTest")
            endpoint = copy.Query("list")     ? "latencyList"
                       : copy.Query("finish") ? "latencyReport"
                                              : "latencyProbe";
        // Drops the hash, so a single fault name covers all stored addresses. The full path is
        // still in the copy that the store receives.
        if (endpoint.rfind("store/", 0) == 0) endpoint = "store";

        std::optional<Fault> fault;
        ServicesStandInRooms::Reply reply;
        int probeDelay = 0;
        {
            std::lock_guard guard(lock);
            requests.push_back(copy);
            fault = TakeFault(endpoint);
            // A fault that replaces the whole answer skips the normal handler, so nothing changes
            // behind it: a failed sessionIdRequest reserves no id. A fault with only a delay or
            // dropped members still runs the handler and its effects.
            if (!fault || (!fault->httpStatus && !fault->unreadable && !fault->body && !fault->statusFalse))
                reply = endpoint.empty()          ? RootReply()
                        : endpoint == "check"     ? store.Check(copy, Base())
                        : endpoint == "upload"    ? store.Upload(copy, Base())
                        : endpoint == "store"     ? store.Stored(copy)
                        : radio.Answers(endpoint) ? radio.Answer(endpoint, copy)
                                                  : state.Answer(endpoint, copy);
            // The delay depends on the Host header, so one server can play several latency domains
            // with different speeds.
            if (endpoint == "latencyProbe") probeDelay = state.LatencyDelay(request.get_header_value("Host"));
        }
        // Both waits add up: a fault delay of 200 ms and a probe delay of 50 ms give 250 ms. The
        // sleep comes after the lock is released, so other requests are answered meanwhile.
        const int delay = (fault ? fault->delayMs : 0) + probeDelay;
        if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        // When a fault sets several kinds of answer, the first of these checks wins: HTTP status,
        // exact body, unreadable body, then "status": false.
        if (fault && fault->httpStatus) {
            response.status = fault->httpStatus;
            return;
        }
        if (fault && fault->body) {
            response.set_content(*fault->body, "text/plain");
            return;
        }
        if (fault && fault->unreadable) {
            response.set_content("{\"status\": tru", "application/json");
            return;
        }
        if (fault && fault->statusFalse) {
            const nlohmann::json body{
                {"status", false}, {"errorCode", fault->errorCode}, {"errorDetail", fault->errorDetail}};
            response.set_content(body.dump(), "application/json");
            return;
        }
        response.status = reply.status;
        for (const auto& [name, value] : reply.headers) response.set_header(name, value);
        // Removes top-level members only, and after the handler has run; a name that the reply
        // lacks is ignored.
        if (reply.json.is_object() && fault)
            for (const std::string& member : fault->drop) reply.json.erase(member);
        // A JSON value left null marks a text reply, which is sent with its own content type.
        if (reply.json.is_null())
            response.set_content(reply.text, reply.contentType);
        else
            response.set_content(reply.json.dump(), "application/json");
    }
};

ServicesStandIn::ServicesStandIn()
    : ServicesStandIn(TestCertificates::Shared().Get(TestCertificates::Leaf::Localhost).certificateFile,
                      TestCertificates::Shared().Get(TestCertificates::Leaf::Localhost).keyFile) {}

// Each failure returns early and leaves the port at -1 or the thread unstarted, so callers learn
// of it through Running() rather than an exception from here.
ServicesStandIn::ServicesStandIn(const std::string& certificateFile, const std::string& keyFile, int port)
    : impl(std::make_unique<Impl>()) {
    impl->server = std::make_unique<httplib::SSLServer>(certificateFile.c_str(), keyFile.c_str());
    httplib::SSLServer& server = *impl->server;
    if (!server.is_valid()) return;
    // An answer that sleeps keeps its worker thread, so the pool is large enough for many delayed
    // requests at once. cpp-httplib takes ownership of the returned pool.
    server.new_task_queue = [] { return new httplib::ThreadPool(64); };
    // One request per connection, so an idle kept-alive client does not occupy a worker.
    server.set_keep_alive_max_count(1);
    server.set_tcp_nodelay(true);
    // 64 << 20 is 67,108,864 bytes, or 64 MiB, the largest request body accepted.
    server.set_payload_max_length(64u << 20);
    // Address reuse lets a restarted stand-in take its port back from connections still closing;
    // port sharing (the library's default) would let a second server listen beside a running one.
    server.set_socket_options([](socket_t socket) {
        const int yes = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        impl->Handle(request, response);
    };
    // The pattern matches every path, so unknown ones also reach Handle and are recorded before
    // they are answered.
    server.Get(".*", handler);
    server.Post(".*", handler);
    if (port > 0) {
        impl->port = server.bind_to_port("127.0.0.1", port) ? port : -1;
    } else {
        impl->port = server.bind_to_any_port("127.0.0.1");
    }
    if (impl->port <= 0) return;
    // No lock is needed yet, because the server thread does not exist.
    impl->state.SetSessionServer("localhost", "127.0.0.1", 0);
    // The port is already bound, so the thread only has to accept. The wait that follows makes
    // sure the loop runs before the constructor returns; otherwise an early destructor could call
    // stop() before there was a running loop to stop.
    impl->thread = std::thread([this] { impl->server->listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ServicesStandIn::~ServicesStandIn() {
    // stop() makes listen_after_bind return; without it the join would wait forever. Impl, which
    // the handlers use, is destroyed only after the join.
    if (impl->server) impl->server->stop();
    if (impl->thread.joinable()) impl->thread.join();
}

bool ServicesStandIn::Running() const {
    return impl->port > 0 && impl->thread.joinable();
}
int ServicesStandIn::Port() const {
    return impl->port;
}
std::string ServicesStandIn::BaseUrl() const {
    return "https://127.0.0.1:" + std::to_string(impl->port) + "/";
}
std::string ServicesStandIn::Domain() const {
    return "127.0.0.1:" + std::to_string(impl->port);
}

// The key is the endpoint name that Handle works out, not the path. A second call for the same
// endpoint replaces the earlier fault together with its remaining count.
void ServicesStandIn::SetFault(const std::string& endpoint, Fault fault) {
    std::lock_guard guard(impl->lock);
    impl->faults[endpoint] = std::move(fault);
}

void ServicesStandIn::ClearFaults() {
    std::lock_guard guard(impl->lock);
    impl->faults.clear();
}

void ServicesStandIn::SetStatus(nlohmann::json reply) {
    std::lock_guard guard(impl->lock);
    impl->state.status = std::move(reply);
}

void ServicesStandIn::SetLatencyList(nlohmann::json list) {
    std::lock_guard guard(impl->lock);
    impl->state.latencyList = std::move(list);
}

// The domain must equal the Host header as the client sends it, port included, as Domain() returns
// it.
void ServicesStandIn::SetLatencyDelay(const std::string& domain, int delayMs) {
    std::lock_guard guard(impl->lock);
    impl->state.latencyDelays[domain] = delayMs;
}

void ServicesStandIn::SetFindAnswersAtPoll(int poll) {
    std::lock_guard guard(impl->lock);
    impl->state.findAnswersAtPoll = poll;
}

void ServicesStandIn::SetSessionServer(std::string domain, std::string ipv4, std::int32_t port) {
    std::lock_guard guard(impl->lock);
    impl->state.SetSessionServer(std::move(domain), std::move(ipv4), port);
}

std::vector<ServicesStandIn::Request> ServicesStandIn::Requests() const {
    std::lock_guard guard(impl->lock);
    return impl->requests;
}

// Compares the path without its query, leading slash included, so "/latencyTest" returns list,
// probe and report requests together.
std::vector<ServicesStandIn::Request> ServicesStandIn::Requests(const std::string& path) const {
    std::lock_guard guard(impl->lock);
    std::vector<Request> found;
    for (const Request& request : impl->requests)
        if (request.path == path) found.push_back(request);
    return found;
}

std::vector<nlohmann::json> ServicesStandIn::LatencyReports() const {
    std::lock_guard guard(impl->lock);
    return impl->state.reports;
}

std::optional<ServicesStandIn::Room> ServicesStandIn::FindRoom(const std::string& sessionId) const {
    std::lock_guard guard(impl->lock);
    // Find returns a pointer into the room vector, which a later newSession or AddRoom may move,
    // so the room is copied while the lock is held.
    const Room* room = impl->state.Find(sessionId);
    return room ? std::optional<Room>(*room) : std::nullopt;
}

// Skips the id reservation that newSession asks for and does not look for duplicates; with two
// rooms of one id, lookups return the first.
void ServicesStandIn::AddRoom(Room room) {
    std::lock_guard guard(impl->lock);
    impl->state.rooms.push_back(std::move(room));
}

std::string ServicesStandIn::PutStored(const std::string& bytes, const std::string& metadata) {
    std::lock_guard guard(impl->lock);
    // BaseUrl takes no lock itself, so calling it with the lock held cannot deadlock.
    return impl->store.Put(bytes, metadata, BaseUrl());
}

std::optional<std::pair<std::string, std::string>> ServicesStandIn::Stored(const std::string& hash) const {
    std::lock_guard guard(impl->lock);
    const auto it = impl->store.items.find(hash);
    if (it == impl->store.items.end()) return std::nullopt;
    return std::make_pair(it->second.bytes, it->second.metadata);
}

void ServicesStandIn::SetRadioDirectory(nlohmann::json directory, std::string streamBase) {
    std::lock_guard guard(impl->lock);
    impl->radio.Set(std::move(directory), std::move(streamBase));
}

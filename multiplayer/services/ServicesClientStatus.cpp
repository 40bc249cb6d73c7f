// The server status and the latency test of ServicesClient.
#include "engine/core/Time.h"
#include "engine/net/Ping.h"
#include "multiplayer/services/ClientIdentification.h"
#include "multiplayer/services/ReplyReader.h"
#include "multiplayer/services/ServicesClient.h"
#include "multiplayer/services/ServicesUrls.h"

#include <algorithm>
#include <chrono>

namespace Orvex::MP {

namespace {
using Json = ReplyReader::Json;

// Uses the steady clock, so a change of the system time during a test cannot distort a
// measurement. Its start point is arbitrary: only differences between two calls mean anything.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A latency domain names a host and maybe a port, nothing else: it becomes part of an address.
bool BareHost(const std::string& domain) {
    // The length limit covers host and port together. With no colon, substr(0, npos) takes the
    // whole text as host. `eu.host:443` passes, while `host/path` and `user@host` fail on their
    // characters, and `[::1]:80` fails because the text before its first colon is `[`.
    if (domain.empty() || domain.size() > 255) return false;
    const auto colon = domain.find(':');
    const std::string host = domain.substr(0, colon);
    if (host.empty()) return false;
    for (const char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '-'))
            return false;
    if (colon == std::string::npos) return true;
    const std::string port = domain.substr(colon + 1);
    // Five digits at most keep std::stoi within the range of int, so it cannot throw; `70000` gets
    // this far and then fails the limit below. A second colon would be part of `port` and fails
    // the digit test.
    if (port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    return std::stoi(port) <= 65535;
}
}  // namespace

// Keeps one notice per type. A known type is overwritten in place, so the order in which
// ServerLastStatusCall repeats the notices is that of their first storing.
void ServicesClient::StoreStatus(ServerStatusType type, std::string text, std::string link) {
    for (auto& [stored, notice] : _lastStatusType) {
        if (stored == type) {
            notice = {std::move(text), std::move(link)};
            return;
        }
    }
    _lastStatusType.emplace_back(type, std::make_pair(std::move(text), std::move(link)));
}

// Both notices are stored before the first event, so a listener that asks for the last status
// during it already gets both failures.
void ServicesClient::StatusFailure(const std::string& text) {
    _lastServerStatus = false;
    StoreStatus(ServerStatusType::Info, text, "");
    StoreStatus(ServerStatusType::Update, text, "");
    onServerStatus.Invoke(false, ServerStatusType::Info, text, "");
    onServerStatus.Invoke(false, ServerStatusType::Update, text, "");
}

void ServicesClient::StatusCheck() {
    const auto id = Identification();
    if (!id) {
        StatusFailure("Server not reachable");
        return;
    }
    http.WebRequestGet(
        ServicesUrls::Status(BaseUrl(), *id), {},
        [this](const std::string& body) {
            // Stored member by member in reply order; a missing one stops with nothing raised.
            const auto json = ReplyReader::Parse(body);
            if (!json) return;
            const auto status = ReplyReader::Bool(*json, "status");
            if (!status) return;
            // The flag changes as soon as "status" is read, whatever follows. If "updateText" is
            // then missing, the flag and the Info notice are new, the Update notice keeps its
            // earlier value and no event is raised.
            _lastServerStatus = *status;
            const auto infoText = ReplyReader::Text(*json, "infoText");
            if (!infoText) return;
            const auto infoLink = ReplyReader::Text(*json, "infoLink");
            if (!infoLink) return;
            StoreStatus(ServerStatusType::Info, *infoText, *infoLink);
            const auto updateText = ReplyReader::Text(*json, "updateText");
            if (!updateText) return;
            const auto updateLink = ReplyReader::Text(*json, "updateLink");
            if (!updateLink) return;
            StoreStatus(ServerStatusType::Update, *updateText, *updateLink);
            // Raised only once both notices are stored, so listeners see a complete state.
            onServerStatus.Invoke(*status, ServerStatusType::Info, *infoText, *infoLink);
            onServerStatus.Invoke(*status, ServerStatusType::Update, *updateText, *updateLink);
        },
        [this](const std::string&) { StatusFailure("Server not reachable"); }, StatusTimeoutSeconds);
}

// Repeats the stored notices without a request and raises nothing while none is stored. The
// notices are a copy, but the flag is read at each call, so a change made by a listener shows in
// the next notice.
void ServicesClient::ServerLastStatusCall() {
    const auto notices = _lastStatusType;  // a listener may start another check
    for (const auto& [type, notice] : notices)
        onServerStatus.Invoke(_lastServerStatus, type, notice.first, notice.second);
}

// Shared by the probes of one test; the last handler to let go of it frees it.
struct ServicesClient::LatencyRun {
    LatencyCallback callback;
    // One start for the whole test, taken before the first probe, so an HTTP figure also contains
    // the time spent starting the probes ahead of it.
    std::int64_t startMs = 0;
    int outstanding = 0;
};

struct ServicesClient::PingJob {
    std::unique_ptr<Ping> ping;
    std::function<void(std::int32_t)> done;
};

// Gives an object of objects, such as `{"eu.host":{"ping":23,"http":41}}`, or `{}` while nothing
// has been measured.
std::string ServicesClient::LatencyTableJson() const {
    Json table = Json::object();
    for (const auto& [domain, values] : _serverLatencyTestList) {
        Json entry = Json::object();
        for (const auto& [key, value] : values) entry[key] = value;
        table[domain] = entry;
    }
    return table.dump();
}

void ServicesClient::RecordLatency(const std::shared_ptr<LatencyRun>& run, const std::string& domain,
                                   const std::string& key, std::int32_t value) {
    // Counted down before the report, so that the last result arrives with `finished` true: two
    // targets make four probes, and the fourth result brings the count to 0.
    --run->outstanding;
    // The table belongs to the client and not to the run, so results of earlier tests remain until
    // the same domain and key are measured again. After emplace_back the iterator has to be taken
    // afresh, since growth of the vector invalidates it.
    auto entry = std::find_if(_serverLatencyTestList.begin(), _serverLatencyTestList.end(),
                              [&](const auto& e) { return e.first == domain; });
    if (entry == _serverLatencyTestList.end()) {
        _serverLatencyTestList.emplace_back(domain, std::vector<std::pair<std::string, std::int32_t>>{});
        entry = std::prev(_serverLatencyTestList.end());
    }
    auto& values = entry->second;
    const auto slot =
        std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == key; });
    if (slot == values.end())
        values.emplace_back(key, value);
    else
        slot->second = value;
    // Each result reports the whole table, so the callback runs several times per test.
    if (run->callback) run->callback(run->outstanding == 0, LatencyTableJson());
}

void ServicesClient::ServerLatencyTest(LatencyCallback callback) {
    const auto id = Identification();
    if (!id) {
        if (callback) callback(true, LatencyTableJson());
        return;
    }
    http.WebRequestGet(
        ServicesUrls::LatencyList(BaseUrl(), *id), {},
        [this, callback](const std::string& body) {
            const auto json = ReplyReader::Parse(body);
            if (!json || !json->is_object()) return;
            std::vector<std::pair<std::string, std::string>> targets;
            for (const auto& [domain, address] : json->items()) {
                const auto text = ReplyReader::Text(address);
                // The two halves of an entry serve different probes: the value is the address to
                // ping, the member name the host of the HTTPS request. Only the name is joined
                // into a URL, hence the check on it; entries that fail are left out.
                if (text && BareHost(domain)) targets.emplace_back(domain, *text);
            }
            if (targets.empty()) return;
            auto run = std::make_shared<LatencyRun>();
            run->callback = callback;
            run->startMs = NowMs();
            // The full count is set before any probe starts; counting up inside the loop could let
            // an early result reach 0 and report the test finished too soon.
            run->outstanding = static_cast<int>(targets.size() * 2);
            for (const auto& [domain, address] : targets) {
                StartPing(address,
                          [this, run, domain](std::int32_t ms) { RecordLatency(run, domain, "ping", ms); });
                // A failed HTTP probe is recorded as -1, so it still counts towards the end of the
                // test.
                http.WebRequestGet(
                    "https://" + domain + "/latencyTest", {},
                    [this, run, domain](const std::string&) {
                        RecordLatency(run, domain, "http", static_cast<std::int32_t>(NowMs() - run->startMs));
                    },
                    [this, run, domain](const std::string&) { RecordLatency(run, domain, "http", -1); },
                    LatencyProbeTimeoutSeconds);
            }
        },
        [this, callback](const std::string&) {
            if (callback) callback(true, LatencyTableJson());
        },
        0);
}

void ServicesClient::LatencyCheck() {
    ServerLatencyTest([this](bool finished, const std::string& json) {
        pendingReport.Stop();
        pendingReport = StartCoroutine(ReportAfterPause(finished, json));
    });
}

Coroutine ServicesClient::ReportAfterPause(bool finished, std::string json) {
    co_await WaitForSeconds(LatencyReportPauseSeconds);
    // Read after the pause, so the report uses the identification valid when it is sent. The
    // outcome of the report is ignored: both handlers are empty.
    const auto id = Identification();
    if (!id) co_return;
    http.WebRequestPost(ServicesUrls::LatencyReport(BaseUrl(), *id, finished), json,
                        {{"Content-Type", "application/json"}}, {}, {}, 0);
}

void ServicesClient::StartPing(const std::string& address, std::function<void(std::int32_t ms)> done) {
    auto job = std::make_shared<PingJob>();
    job->ping = std::make_unique<Ping>(address);
    job->done = std::move(done);
    StartCoroutine(PingWatch(job));
}

// The figure comes from the ping itself, so checking every 50 ms delays the report but does not
// add to the value. The job is held by value to keep the ping alive across the waits.
Coroutine ServicesClient::PingWatch(std::shared_ptr<PingJob> job) {
    while (!job->ping->IsDone()) co_await WaitForSeconds(0.05f);
    job->done(job->ping->Time());
}

}  // namespace Orvex::MP

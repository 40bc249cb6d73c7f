/*
 * Answers uploads and downloads from an in-memory map, or with a scripted fault. The server passes
 * each request for the store's path to Answer, which counts it, lets the script spoil the reply
 * and otherwise stores or looks up a body. Tests change the script and read the counters from
 * their own thread, so one mutex guards all of that state.
 */
#include "tests/support/DataStoreStandIn.h"

namespace {
constexpr const char* StorePath = "/basicDataStore";
constexpr int SilenceMs = 10 * 60 * 1000;  // the server's stop ends the wait early

TestHttpServer::Route Json(int status, std::string body) {
    TestHttpServer::Route route;
    route.status = status;
    route.body = std::move(body);
    route.headers = {{"Content-Type", "application/json"}};
    return route;
}

// Goes through the query pair by pair, so "xhash=b1" does not match. In "a=1&hash=b7" the first
// pair ends at 3, the second starts at 4, and the two characters from 9 on give "b7". Nothing is
// percent-decoded, and a query without a hash gives an empty string.
std::string HashOf(const std::string& query) {
    const std::string key = "hash=";
    std::size_t at = 0;
    while (at < query.size()) {
        // For the last pair find returns npos, which min turns into the end of the query.
        const std::size_t end = std::min(query.find('&', at), query.size());
        if (query.compare(at, key.size(), key) == 0)
            return query.substr(at + key.size(), end - at - key.size());
        at = end + 1;
    }
    return {};
}
}  // namespace

DataStoreStandIn::DataStoreStandIn(int port, TestCertificates::Leaf certificate, Script scripted)
    : script(scripted), server(certificate, false, 0, port) {
    server.Handle(StorePath, [this](const TestHttpServer::Request& request) { return Answer(request); });
}

// Also restarts the fault counts, because Answer counts down in the stored script itself. Bodies
// and request counters stay.
void DataStoreStandIn::SetScript(Script scripted) {
    std::lock_guard guard(lock);
    script = scripted;
}

std::string DataStoreStandIn::BaseUrl(const std::string& host) const {
    return server.Url("/", host);
}

std::string DataStoreStandIn::DownloadUrl(const std::string& hash, const std::string& host) const {
    return server.Url(std::string(StorePath) + "?hash=" + hash, host);
}

// Shares the hash counter with real uploads, so the two cannot collide, but does not count as an
// upload.
std::string DataStoreStandIn::Put(const std::string& body) {
    std::lock_guard guard(lock);
    const std::string hash = "b" + std::to_string(nextHash++);
    stored[hash] = body;
    return hash;
}

int DataStoreStandIn::Uploads() const {
    std::lock_guard guard(lock);
    return uploads;
}

int DataStoreStandIn::Downloads() const {
    std::lock_guard guard(lock);
    return downloads;
}

std::vector<std::string> DataStoreStandIn::UploadedBodies() const {
    std::lock_guard guard(lock);
    return uploadedBodies;
}

// Reads the script without locking: Answer already holds the mutex, which cannot be locked twice
// by one thread.
TestHttpServer::Route DataStoreStandIn::Faulty(Fault fault, bool upload) const {
    switch (fault) {
        case Fault::StatusFalse:
            return Json(200, "{\"status\":false}");
        case Fault::NoHash:
            return Json(200, "{\"status\":true}");
        case Fault::Silence: {
            TestHttpServer::Route route = Json(200, "{}");
            // The wait is left to the route, so Answer returns and frees the mutex at once.
            route.delayMs = SilenceMs;
            return route;
        }
        case Fault::Garbage:
            return Json(200, "\x89<html>not json{");
        case Fault::HugeBody:
            // Well formed but long: only a size limit refuses it.
            if (upload)
                return Json(200, "{\"status\":true,\"hash\":\"h0\",\"pad\":\"" +
                                     std::string(script.hugeBytes, 'x') + "\"}");
            return Json(
                200, "[[\"Huge\",1,\"\\\"" + std::string(script.hugeBytes, 'x') + "\\\"\",\"string\",0],0]");
        case Fault::None:
            break;
    }
    return Json(500, "{}");
}

TestHttpServer::Route DataStoreStandIn::Answer(const TestHttpServer::Request& request) {
    std::lock_guard guard(lock);
    if (request.method == "POST") {
        ++uploads;
        uploadedBodies.push_back(request.body);
        if (script.uploads != Fault::None && script.uploadFaults != 0) {
            // A count of 2 spoils two uploads and then reaches 0, which lets the rest through; a
            // negative count is never lowered and spoils every one.
            if (script.uploadFaults > 0) --script.uploadFaults;
            return Faulty(script.uploads, true);
        }
        const std::string hash = "b" + std::to_string(nextHash++);
        stored[hash] = request.body;
        return Json(200, "{\"status\":true,\"hash\":\"" + hash + "\"}");
    }
    if (request.method == "GET") {
        ++downloads;
        if (script.downloads != Fault::None && script.downloadFaults != 0) {
            if (script.downloadFaults > 0) --script.downloadFaults;
            return Faulty(script.downloads, false);
        }
        const auto it = stored.find(HashOf(request.query));
        if (it == stored.end()) return Json(404, "{\"status\":false}");
        return Json(200, it->second);
    }
    return Json(405, "{}");
}

#pragma once
#include "tests/support/TestCertificates.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A loopback HTTPS stand-in for the game-services server, on cpp-httplib with the test CA (or given
// certificate files). Rooms live in memory; status and the latency list are set by the test; faults
// are scripted per endpoint; every request is recorded. It also answers as a session's data store
// ("check", "upload" and the stored addresses "store/HASH"), so BaseUrl() can serve as both.
// docs/servers.md describes what it answers. Thread-safe.
class ServicesStandIn {
public:
    using Field = std::pair<std::string, std::string>;

    struct FilePart {
        std::string name;  // the form field
        std::string fileName;
        std::string contentType;
        std::string content;
    };

    struct Request {
        std::string method;
        std::string path;          // "/status"
        std::vector<Field> query;  // decoded, in the order sent
        std::vector<Field> headers;
        std::string body;
        std::vector<FilePart> files;  // a multipart form's file parts
        // The value of a query key, nothing when absent.
        std::optional<std::string> Query(const std::string& key) const;
    };

    // What an endpoint answers instead of its normal reply, for `times` requests (-1: until cleared).
    struct Fault {
        int httpStatus = 0;        // a non-2xx status with an empty body
        bool statusFalse = false;  // "status": false with errorCode/errorDetail
        std::string errorCode = "STANDIN-ERROR";
        std::string errorDetail = "scripted";
        std::vector<std::string> drop;    // members removed from the normal reply
        bool unreadable = false;          // a body that is no JSON
        std::optional<std::string> body;  // this body exactly, status 200
        int delayMs = 0;                  // before answering
        int times = -1;
    };

    struct Room {
        std::string sessionId;
        std::string name;
        std::string type;
        std::string password;  // never sent back
        bool hidden = false;
        std::int32_t maxPlayer = 0;
        std::int32_t currentPlayer = 0;
        std::int64_t createTime = 0;  // Unix seconds
        nlohmann::json managerData;
        int finds = 0;  // sessionFind polls so far
    };

    // The test CA's localhost certificate.
    ServicesStandIn();
    ServicesStandIn(const std::string& certificateFile, const std::string& keyFile, int port = 0);
    ~ServicesStandIn();
    ServicesStandIn(const ServicesStandIn&) = delete;
    ServicesStandIn& operator=(const ServicesStandIn&) = delete;

    bool Running() const;
    int Port() const;
    // "https://127.0.0.1:PORT/": the services base address.
    std::string BaseUrl() const;
    // "127.0.0.1:PORT": a latency domain that is this server.
    std::string Domain() const;

    // Endpoints: "status", "sessionIdRequest", "newSession", "sessionPasswordCheck", "sessionList",
    // "sessionFind", "sessionConnect", "latencyList", "latencyReport", "latencyProbe" (a domain's
    // own "latencyTest"), and the data store's "check", "upload" and "store".
    void SetFault(const std::string& endpoint, Fault fault);
    void ClearFaults();
    void SetStatus(nlohmann::json reply);
    // Members: domain -> address to ping.
    void SetLatencyList(nlohmann::json list);
    // A domain's own "latencyTest" waits this long before answering.
    void SetLatencyDelay(const std::string& domain, int delayMs);
    // sessionFind answers "status": true from this poll of a room on (1: at once).
    void SetFindAnswersAtPoll(int poll);
    // The session server the rooms name.
    void SetSessionServer(std::string domain, std::string ipv4, std::int32_t port);

    std::vector<Request> Requests() const;
    std::vector<Request> Requests(const std::string& path) const;
    std::vector<nlohmann::json> LatencyReports() const;
    std::optional<Room> FindRoom(const std::string& sessionId) const;
    // Data store: keeps content (with its metadata's JSON text) as if uploaded and gives its address.
    std::string PutStored(const std::string& bytes, const std::string& metadata = "{}");
    // The content and metadata kept under an upper-case MD5, nothing when the store lacks it.
    std::optional<std::pair<std::string, std::string>> Stored(const std::string& hash) const;
    void AddRoom(Room room);
    // The internet-radio directory (see ServicesStandInRadio.h); "{stream}" in a station's address
    // becomes `streamBase`. Its endpoints for SetFault: "radio/json/countries", "ip",
    // "radio/json/stations/search".
    void SetRadioDirectory(nlohmann::json directory, std::string streamBase = {});

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

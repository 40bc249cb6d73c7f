#pragma once
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/TestCertificates.h"
#include "tests/support/TestHttpServer.h"

// A loopback HTTPS data store for oversize commands, answering as docs/servers.md describes:
// POST "/basicDataStore" keeps the body and answers {"status":true,"hash":H}; GET
// "/basicDataStore?hash=H" answers the kept body, an unknown hash 404. A script makes answers fail.
// Thread-safe. Another stand-in can hold one beside its own listeners, or route its own
// "/basicDataStore" requests to Answer().
class DataStoreStandIn {
public:
    enum class Fault {
        None,
        StatusFalse,  // uploads: {"status":false}; downloads: the same object instead of the batch
        NoHash,       // uploads: {"status":true} without "hash"
        Silence,      // no answer until the stand-in stops
        Garbage,      // 200 with bytes that are not JSON
        HugeBody,     // 200 with a good answer padded by a text of hugeBytes characters
    };
    struct Script {
        Fault uploads = Fault::None;
        int uploadFaults = -1;  // uploads answered with the fault before good answers; -1: every one
        Fault downloads = Fault::None;
        int downloadFaults = -1;
        std::size_t hugeBytes = 4u << 20;
    };

    // Listens on 127.0.0.1:port (0: any free port) presenting `certificate`.
    DataStoreStandIn(int port, TestCertificates::Leaf certificate, Script script);
    DataStoreStandIn(int port, TestCertificates::Leaf certificate)
        : DataStoreStandIn(port, certificate, Script()) {}
    DataStoreStandIn(const DataStoreStandIn&) = delete;
    DataStoreStandIn& operator=(const DataStoreStandIn&) = delete;

    void SetScript(Script script);
    bool Running() const { return server.Running(); }
    int Port() const { return server.Port(); }
    // "https://127.0.0.1:PORT/" (or the given host name): what a session gives as its data store.
    std::string BaseUrl(const std::string& host = {}) const;

    // Keeps a body as if uploaded and returns its hash.
    std::string Put(const std::string& body);
    std::string DownloadUrl(const std::string& hash, const std::string& host = {}) const;

    // Requests seen, answered or not.
    int Uploads() const;
    int Downloads() const;
    std::vector<std::string> UploadedBodies() const;  // in arrival order

    // The answer to one request of the data store's path.
    TestHttpServer::Route Answer(const TestHttpServer::Request& request);

private:
    TestHttpServer::Route Faulty(Fault fault, bool upload) const;

    mutable std::mutex lock;
    Script script;
    std::map<std::string, std::string> stored;
    std::vector<std::string> uploadedBodies;
    int uploads = 0;
    int downloads = 0;
    int nextHash = 1;
    TestHttpServer server;  // last: it stops before the fields its handler uses go
};

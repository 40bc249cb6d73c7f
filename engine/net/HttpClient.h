#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/net/HttpTransfer.h"

// The process's HTTP worker: one thread running libcurl's multi interface over every transfer.
//
// - At most `maxTransfers` run at once (the latest request's setting); the rest wait in order.
// - A slow name lookup or a stalled server holds only its own transfer.
// - `finished` runs on the worker once per started transfer that was not cancelled; it must not
//   touch engine objects (requests post their completion to the main thread from it).
// - Connections and TLS sessions are kept alive and shared between transfers (not those with a
//   certificate check).
// Start, Cancel, CancelAll and Poke are thread-safe.
class HttpClient {
public:
    using Finished = std::function<void(HttpTransfer::Outcome)>;

    static HttpClient& Shared();

    // Queues a transfer; returns its id for Cancel.
    std::uint64_t Start(HttpTransfer::Plan plan, int maxTransfers, Finished finished);
    // Ends the transfer (running or waiting) without calling its `finished`.
    void Cancel(std::uint64_t id);
    // Ends every transfer without calling back (engine reset).
    void CancelAll();
    // Makes the worker look at its streamed transfers again: those paused on a full buffer that has
    // room now go on. The reader of a stream calls it after draining.
    void Poke();
    // Transfers started and not yet finished or cancelled, waiting ones included.
    std::size_t InFlight() const;

    // Counts engine resets on the main thread; a completion posted before the latest reset is dropped.
    static std::uint64_t ResetEpoch();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    ~HttpClient();

private:
    HttpClient();
    struct Worker;
    std::unique_ptr<Worker> worker;
};

#pragma once
#include "multiplayer/transport/DataStoreHooks.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Orvex::MP {

class NetworkPackage;

// One codec's path for commands too large for a packet, through the session's data store over
// HTTPS (docs/servers.md gives the requests). The writer diverts such commands into numbered
// batches; when the next packet begins the open batch is uploaded, and once the store has kept it a
// "Data-Store" notice 11 with its address goes to the peer. The peer's codec downloads the batch and
// its reader delivers the commands ahead of any packet.
//
// - Uploads and downloads start and complete on the main thread, through the codec's WebRequestPost
//   and WebRequestGet hooks; notices read on a receive thread are posted there first. One upload is
//   under way at a time; a batch holding more than BigPackageCommandCount entries waits until
//   BigPackageTimeoutMs have passed since the last upload ended.
// - A failed attempt (no answer within the transfer limit, an error, "status" false, "status" true
//   without a hash, an unreadable or oversize reply) is retried at once; after six attempts the batch
//   or address is given up with one logged error.
// - An upload whose completion is dropped unanswered (an engine reset drops the requests under way)
//   frees the upload slot: that batch is given up with one logged error and later batches still go.
// - Notices 1, 11 and 99 are followed only for https addresses on the host of the session's data
//   store (the codec's DataStoreUrl).
// - The download tables are the only state the receive thread reads; they are guarded, and an
//   address appears in them only once its reply has been read whole, so the reader never waits on a
//   download.
// Made by Create and held in the codec's settings; the codec must outlive it.
class BasicDataStore final : public DataStoreHooks, public std::enable_shared_from_this<BasicDataStore> {
public:
    static std::shared_ptr<BasicDataStore> Create(NetworkPackage& codec);

    // Only Create makes one: completions find the store through a weak handle to it.
    class Token {
        friend class BasicDataStore;
        Token() = default;
    };
    BasicDataStore(Token, NetworkPackage& codec);

    // The codec's hooks.
    std::optional<std::int32_t> Divert(DataStoreEntry entry) override;
    void PacketBegun() override;
    void ReadSingle(const std::string& address) override;
    void ReadMulti(const std::string& address) override;
    void BatchOpened(std::int32_t) override {}
    void BaseAddressChanged(const std::string& address) override;
    bool HasDownloads() override;
    std::optional<DataStoreEntry> TakeDownloaded() override;

    // Uploads batch `index` when it is due; reSend tries a sent batch again. Main thread.
    void DataStoreCheck(std::int32_t index, bool reSend);
    // Start the download of one stored command or of a stored batch. Main thread.
    void BasicDataStore_Read_Single(const std::string& url);
    void BasicDataStore_Read_Multi(const std::string& url);

    // Upload side; main thread only. A batch ends with its number once sent and is emptied once kept.
    std::map<std::int32_t, nlohmann::json> dataStoreCache;
    std::int32_t dataStoreIndex = 0;
    std::map<std::int32_t, std::int64_t> dataStoreCacheTime;  // first diversion into a batch, UTC ms
    std::map<std::int32_t, std::int32_t> dataStoreRetry;      // failed uploads of a batch
    std::int64_t dataStoreLastSend = 0;                       // end of the last upload; -1 while one runs

    // Download side, for diagnostics: addresses waiting to be delivered, failed downloads of one.
    std::size_t WaitingAddresses() const;
    std::int32_t DownloadFailures(const std::string& url) const;

private:
    struct UploadAnswer;
    struct Waiting {
        std::string url;
        std::deque<DataStoreEntry> entries;
    };

    // Runs the step on the main thread while this store lives (at once when called there).
    void OnMainThread(std::function<void(BasicDataStore&)> step);
    bool OnSessionHost(const std::string& address) const;
    void Download(const std::string& url, bool batch);
    void UploadDone(std::int32_t index, const std::string& url, bool ok, const std::string& text);
    void UploadDropped(std::int32_t index);
    void DownloadDone(const std::string& url, bool batch, bool ok, const std::string& text);
    bool ReadUploadReply(const std::string& text, std::string& hash, std::string& failure) const;
    bool ReadDownload(const std::string& text, bool batch, std::deque<DataStoreEntry>& entries,
                      std::string& failure) const;
    void Log(const std::string& text) const;

    NetworkPackage& codec;
    std::size_t openBatchBytes = 0;  // body bytes of batch dataStoreIndex so far
    bool openBatchFull = false;      // a refusal of this batch was logged

    mutable std::mutex downloadLock;
    std::vector<Waiting> WebRequestJArray;  // in the order the replies came back; never empty lists
    std::map<std::string, std::int32_t> WebRequestJArray_Retry;  // main thread only
    std::atomic<std::size_t> waitingCount{0};  // WebRequestJArray.size(), read without the lock
};

}  // namespace Orvex::MP

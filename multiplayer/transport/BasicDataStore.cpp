/*
 * Collects commands diverted from packets into numbered JSON batches and uploads them one at a
 * time. Divert appends to the open batch; PacketBegun offers that batch to DataStoreCheck, which
 * closes it, takes the single upload slot and posts it. The completion ends in UploadDone, which
 * announces the stored address to the peer or tries again, or in UploadDropped when it is never
 * called. dataStoreLastSend is the shared state: -1 marks the slot as taken, and both endings
 * write a time back, without which no later batch could leave.
 */
#include "multiplayer/transport/BasicDataStore.h"

#include "engine/core/JsonNesting.h"
#include "multiplayer/transport/BuiltInCommands.h"
#include "multiplayer/transport/DataStoreLimits.h"
#include "multiplayer/transport/MainThreadQueue.h"
#include "multiplayer/transport/NetworkPackage.h"

#include <cctype>

namespace Orvex::MP {

namespace {
constexpr std::size_t MaxHashLength = 256;
constexpr std::int32_t BatchNotice = 11;

// The hash comes from the store: every byte outside the unreserved set is percent-encoded, so it
// cannot change the address it is put into.
std::string PercentEncoded(const std::string& text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Bytes above 127 are negative in a signed char, which std::isalnum must not be given and
        // which would make the shift below a bad index.
        const auto b = static_cast<unsigned char>(c);
        if (std::isalnum(b) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            // The high four bits come first: '/' is 0x2F, so 2 and 15 index the digits and give
            // %2F.
            out += '%';
            out += Hex[b >> 4];
            out += Hex[b & 15];
        }
    }
    return out;
}

// Invalid UTF-8 is written as the replacement character; the library's default handler would throw
// instead.
std::string Dump(const nlohmann::json& json, int indent) {
    return json.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}
}  // namespace

std::shared_ptr<BasicDataStore> BasicDataStore::Create(NetworkPackage& codec) {
    return std::make_shared<BasicDataStore>(Token(), codec);
}

BasicDataStore::BasicDataStore(Token, NetworkPackage& owner) : codec(owner) {
    dataStoreCache[0] = nlohmann::json::array();
}

void BasicDataStore::Log(const std::string& text) const {
    codec.LogLine(true, "data store: " + text);
}

void BasicDataStore::OnMainThread(std::function<void(BasicDataStore&)> step) {
    // The weak handle lets a queued step outlive the store, in which case it does nothing; the
    // lock keeps the store alive while the step runs.
    MainThreadQueue::RunOnMainThread([weak = weak_from_this(), step = std::move(step)]() mutable {
        if (const auto self = weak.lock()) step(*self);
    });
}

// ---- Uploading --------------------------------------------------------------------------------

// Rides in an upload's completion: when the last copy of the completion goes without having been
// called, the upload was dropped and its slot is freed.
struct BasicDataStore::UploadAnswer {
    std::weak_ptr<BasicDataStore> store;
    std::int32_t index = 0;
    bool answered = false;
    UploadAnswer(std::weak_ptr<BasicDataStore> owner, std::int32_t batch)
        : store(std::move(owner)), index(batch) {}
    // A copy would have its own destructor and could report the same upload as dropped twice.
    UploadAnswer(const UploadAnswer&) = delete;
    UploadAnswer& operator=(const UploadAnswer&) = delete;
    ~UploadAnswer() {
        if (answered) return;
        if (const auto self = store.lock()) self->UploadDropped(index);
    }
};

// Gives the batch number only for the entry that opens a batch. The size estimate doubles the
// value because its JSON text is quoted again inside the batch, where each quote gains a
// backslash: name 10, type 6 and value 100 bytes give 10 + 6 + 200 + 48 = 264.
std::optional<std::int32_t> BasicDataStore::Divert(DataStoreEntry entry) {
    const std::size_t limit = DataStoreLimits::Read().maxBodyBytes;
    // Room for the entry's punctuation, its numbers and escapes of a few characters.
    const std::size_t bytes = entry.command.size() + entry.typeName.size() + entry.valueJson.size() * 2 + 48;
    // A refusal leaves the byte count alone, so a smaller entry can still join: with a limit of
    // 1,000 and 900 used, 264 is refused but 90 fits.
    if (openBatchBytes + bytes > limit) {
        if (!openBatchFull) {
            Log("\"" + entry.command + "\" refused: batch " + std::to_string(dataStoreIndex) +
                " would exceed " + std::to_string(limit) +
                " bytes (later refusals of this batch are not logged)");
        }
        openBatchFull = true;
        return std::nullopt;
    }
    openBatchBytes += bytes;
    std::optional<std::int32_t> opened;
    if (dataStoreCacheTime.find(dataStoreIndex) == dataStoreCacheTime.end()) {
        dataStoreCacheTime[dataStoreIndex] = codec.GetTimeMs();
        opened = dataStoreIndex;
    }
    nlohmann::json& batch = dataStoreCache[dataStoreIndex];
    if (!batch.is_array()) batch = nlohmann::json::array();
    // ReadEntry on the downloading side expects exactly these five values in this order.
    batch.push_back(
        nlohmann::json::array({std::move(entry.command), entry.objectId, std::move(entry.valueJson),
                               std::move(entry.typeName), entry.elementCount}));
    return opened;
}

void BasicDataStore::PacketBegun() {
    DataStoreCheck(dataStoreIndex, false);
}

void BasicDataStore::DataStoreCheck(std::int32_t index, bool reSend) {
    const auto it = dataStoreCache.find(index);
    if (it == dataStoreCache.end() || it->second.empty() || dataStoreLastSend == -1) return;
    // Without the hook nothing can be sent: the batch stays open rather than waiting as sent.
    if (!codec.WebRequestPost) return;
    if (!reSend) {
        // With a count limit of 50 and a timeout of 5,000 ms, 51 entries wait if the last upload
        // ended 3,000 ms ago; 50 entries go at once. A limit of -1 turns the wait off.
        const auto entries = static_cast<std::int64_t>(it->second.size());
        if (codec.BigPackageCommandCount != -1 && entries > codec.BigPackageCommandCount &&
            codec.GetTimeMs() - dataStoreLastSend <= codec.BigPackageTimeoutMs) {
            return;  // the next packet tries again
        }
        // The number becomes the last element, which ReadDownload requires. The index moves on
        // before the request, so commands diverted from here on go into a new batch and a sent one
        // no longer grows.
        it->second.push_back(index);
        ++dataStoreIndex;
        openBatchBytes = 0;
        openBatchFull = false;
    }
    // Set before the hook is called, so that a completion running inside the call can overwrite it
    // with the end time.
    dataStoreLastSend = -1;
    dataStoreRetry.try_emplace(index, 0);
    const std::string url = codec.DataStoreUrl + "basicDataStore";
    auto answer = std::make_shared<UploadAnswer>(weak_from_this(), index);
    codec.WebRequestPost(url, Dump(it->second, 2), {{"Content-Type", "application/json"}},
                         [answer, index, url](bool ok, const std::string& text) {
                             // Only the first call counts; a repeated one would release a slot
                             // that another upload may hold by then.
                             if (answer->answered) return;
                             answer->answered = true;
                             if (const auto self = answer->store.lock())
                                 self->UploadDone(index, url, ok, text);
                         });
}

bool BasicDataStore::ReadUploadReply(const std::string& text, std::string& hash, std::string& failure) const {
    if (text.size() > DataStoreLimits::Read().maxBodyBytes) {
        failure = "the reply is " + std::to_string(text.size()) + " bytes long";
        return false;
    }
    if (JsonNestingDepth(text) > DataStoreLimits::MaxReplyDepth) {
        failure = "the reply is nested too deeply";
        return false;
    }
    const nlohmann::json reply = nlohmann::json::parse(text, nullptr, false);
    if (reply.is_discarded() || !reply.is_object()) {
        failure = "the reply is not a JSON object";
        return false;
    }
    const auto status = reply.find("status");
    if (status == reply.end() || !status->is_boolean()) {
        failure = "the reply has no \"status\" flag";
        return false;
    }
    if (!status->get<bool>()) {
        failure = "the store answered \"status\" false";
        return false;
    }
    const auto found = reply.find("hash");
    if (found == reply.end() || !found->is_string() || found->get_ref<const std::string&>().empty() ||
        found->get_ref<const std::string&>().size() > MaxHashLength) {
        failure = "the store answered \"status\" true without a usable \"hash\"";
        return false;
    }
    hash = found->get<std::string>();
    return true;
}

void BasicDataStore::UploadDone(std::int32_t index, const std::string& url, bool ok,
                                const std::string& text) {
    // The slot is freed first: DataStoreCheck returns at once while this reads -1, so the retry
    // below would never start.
    dataStoreLastSend = codec.GetTimeMs();
    std::string hash;
    std::string failure = ok ? std::string() : text;
    if (ok && ReadUploadReply(text, hash, failure)) {
        // What waited goes out first; then the notice leaves at once in a packet of its own.
        const std::string address = url + "?hash=" + PercentEncoded(hash);
        if (codec.SendThePackageQuickly) codec.SendThePackageQuickly();
        codec.CommandAdd(CommandNames::DataStore, BatchNotice, address);
        if (codec.SendThePackageQuickly) codec.SendThePackageQuickly();
        // DataStoreCheck skips an empty batch, so a kept one cannot be sent again.
        dataStoreCache[index] = nlohmann::json::array();
        return;
    }
    std::int32_t& failures = dataStoreRetry[index];
    ++failures;
    if (failures < DataStoreLimits::MaxAttempts) {
        DataStoreCheck(index, true);
        return;
    }
    const nlohmann::json& batch = dataStoreCache[index];
    const std::size_t commands = batch.empty() ? 0 : batch.size() - 1;  // without its number
    Log("batch " + std::to_string(index) + " of " + std::to_string(commands) + " commands given up after " +
        std::to_string(DataStoreLimits::MaxAttempts) + " failed uploads; last: " + failure);
}

void BasicDataStore::UploadDropped(std::int32_t index) {
    if (dataStoreLastSend != -1) return;  // only the upload under way holds the slot
    dataStoreLastSend = codec.GetTimeMs();
    const auto it = dataStoreCache.find(index);
    const std::size_t commands = it == dataStoreCache.end() || it->second.empty() ? 0 : it->second.size() - 1;
    Log("batch " + std::to_string(index) + " of " + std::to_string(commands) +
        " commands dropped: its upload ended without an answer");
}

}  // namespace Orvex::MP

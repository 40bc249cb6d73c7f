/*
 * Follows the peer's store notices and hands the stored commands to the reader. A notice may
 * arrive on any thread; it is posted to the main thread, checked against the session's host and
 * fetched by Download, whose completion DownloadDone parses the reply and files its commands under
 * the address. The reader asks HasDownloads and takes entries one by one with TakeDownloaded. The
 * list of waiting replies is the state both sides share: downloadLock guards it, and waitingCount
 * repeats its size so that asking needs no lock.
 */
#include "multiplayer/transport/BasicDataStore.h"

#include "engine/core/JsonNesting.h"
#include "multiplayer/transport/DataStoreLimits.h"
#include "multiplayer/transport/MainThreadQueue.h"
#include "multiplayer/transport/NetworkPackage.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace Orvex::MP {

namespace {
// "host[:port]" of an https address, lower case; empty for any other address or one with user
// information, which could make a name look like the session's host.
std::string HttpsAuthority(const std::string& address) {
    constexpr std::string_view scheme = "https://";
    if (address.size() <= scheme.size()) return {};
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) return {};
    }
    // The authority ends at the first slash, question mark or hash, or at the end of the text when
    // find_first_of gives npos: Host:8443/a?b after the scheme leaves Host:8443.
    const std::size_t end = std::min(address.find_first_of("/?#", scheme.size()), address.size());
    std::string authority = address.substr(scheme.size(), end - scheme.size());
    if (authority.find('@') != std::string::npos) return {};
    for (char& c : authority) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return authority;
}

// The parser stores non-negative integers as unsigned and negative ones as signed, so each kind
// needs its own range test: 18446744073709551615 read as a signed 64-bit value would become -1 and
// pass. Numbers written as 5.0 are refused, and out is written only on success.
bool ReadInt32(const nlohmann::json& j, std::int32_t& out) {
    if (!j.is_number_integer()) return false;
    if (j.is_number_unsigned()) {
        if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            return false;
    } else {
        const auto v = j.get<std::int64_t>();
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            return false;
    }
    out = j.get<std::int32_t>();
    return true;
}

// One stored command: [name, object id, value's JSON text, type name, element count].
bool ReadEntry(const nlohmann::json& j, DataStoreEntry& entry) {
    // The size is tested before any element is indexed. A false result can leave the entry partly
    // filled, so callers discard it.
    if (!j.is_array() || j.size() != 5 || !j[0].is_string() || !j[2].is_string() || !j[3].is_string()) {
        return false;
    }
    if (!ReadInt32(j[1], entry.objectId) || !ReadInt32(j[4], entry.elementCount)) return false;
    entry.command = j[0].get<std::string>();
    entry.valueJson = j[2].get<std::string>();
    entry.typeName = j[3].get<std::string>();
    return true;
}
}  // namespace

// The session's address is read anew on each call because notice 99 can replace it. An empty
// authority matches nothing, and ports are compared as text.
bool BasicDataStore::OnSessionHost(const std::string& address) const {
    const std::string session = HttpsAuthority(codec.DataStoreUrl);
    return !session.empty() && HttpsAuthority(address) == session;
}

// ---- Notices from the peer (any thread) --------------------------------------------------------

void BasicDataStore::ReadSingle(const std::string& address) {
    OnMainThread([address](BasicDataStore& store) {
        if (!store.OnSessionHost(address)) {
            store.Log("notice 1 ignored: the address is not on the session's data-store host");
            return;
        }
        store.BasicDataStore_Read_Single(address);
    });
}

void BasicDataStore::ReadMulti(const std::string& address) {
    OnMainThread([address](BasicDataStore& store) {
        if (!store.OnSessionHost(address)) {
            store.Log("notice 11 ignored: the address is not on the session's data-store host");
            return;
        }
        store.BasicDataStore_Read_Multi(address);
    });
}

void BasicDataStore::BaseAddressChanged(const std::string& address) {
    OnMainThread([address](BasicDataStore& store) {
        if (!store.OnSessionHost(address)) {
            store.Log("notice 99 ignored: the address is not on the session's data-store host");
            return;
        }
        std::string base = address;
        // back() is valid because OnSessionHost refuses an empty address. The slash is needed
        // since DataStoreCheck appends its path directly: a base ending in /v1 leads to
        // /v1/basicDataStore.
        if (base.back() != '/') base += '/';
        store.codec.DataStoreUrl = std::move(base);
    });
}

// ---- Downloading (main thread) ----------------------------------------------------------------

void BasicDataStore::BasicDataStore_Read_Single(const std::string& url) {
    Download(url, false);
}

void BasicDataStore::BasicDataStore_Read_Multi(const std::string& url) {
    Download(url, true);
}

// A repeated address keeps its failure count. Unlike uploads, downloads hold no slot, so several
// can be under way together.
void BasicDataStore::Download(const std::string& url, bool batch) {
    WebRequestJArray_Retry.try_emplace(url, 0);
    if (!codec.WebRequestGet) return;
    codec.WebRequestGet(url, {}, [weak = weak_from_this(), url, batch](bool ok, const std::string& text) {
        if (const auto self = weak.lock()) self->DownloadDone(url, batch, ok, text);
    });
}

// On failure, entries may already hold the elements read before the bad one; DownloadDone fills a
// local list and drops it then.
bool BasicDataStore::ReadDownload(const std::string& text, bool batch, std::deque<DataStoreEntry>& entries,
                                  std::string& failure) const {
    if (text.size() > DataStoreLimits::Read().maxBodyBytes) {
        failure = "the reply is " + std::to_string(text.size()) + " bytes long";
        return false;
    }
    if (JsonNestingDepth(text) > DataStoreLimits::MaxReplyDepth) {
        failure = "the reply is nested too deeply";
        return false;
    }
    const nlohmann::json reply = nlohmann::json::parse(text, nullptr, false);
    if (reply.is_discarded() || !reply.is_array()) {
        failure = "the reply is not a JSON array";
        return false;
    }
    if (!batch) {
        DataStoreEntry entry;
        if (!ReadEntry(reply, entry)) {
            failure = "the reply is not a stored command";
            return false;
        }
        entries.push_back(std::move(entry));
        return true;
    }
    std::int32_t number = 0;
    if (reply.empty() || !ReadInt32(reply.back(), number)) {
        failure = "the reply does not end with its batch number";
        return false;
    }
    // The last element is the batch number, checked above but not kept: [a, b, 7] yields two
    // entries, and [7] succeeds with none.
    for (std::size_t i = 0; i + 1 < reply.size(); ++i) {
        DataStoreEntry entry;
        if (!ReadEntry(reply[i], entry)) {
            failure = "element " + std::to_string(i) + " of the reply is not a stored command";
            return false;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

void BasicDataStore::DownloadDone(const std::string& url, bool batch, bool ok, const std::string& text) {
    std::deque<DataStoreEntry> entries;
    std::string failure = ok ? std::string() : text;
    if (ok && ReadDownload(text, batch, entries, failure)) {
        {
            // The list appears whole: the reader never sees part of a reply.
            std::lock_guard guard(downloadLock);
            const auto it = std::find_if(WebRequestJArray.begin(), WebRequestJArray.end(),
                                         [&](const Waiting& w) { return w.url == url; });
            if (entries.empty()) {
                if (it != WebRequestJArray.end()) WebRequestJArray.erase(it);
            } else if (it != WebRequestJArray.end()) {
                // A second reply for the same address replaces what was not yet delivered and
                // keeps its place in the order.
                it->entries = std::move(entries);
            } else {
                WebRequestJArray.push_back({url, std::move(entries)});
            }
            // Stored under the lock, so the count cannot be overwritten by an older size from the
            // other thread.
            waitingCount.store(WebRequestJArray.size(), std::memory_order_release);
        }
        // Called after the lock is released: a hook that takes downloads on this thread would
        // otherwise block on a mutex it already holds.
        if (batch && codec.CommandProcessQuickly) codec.CommandProcessQuickly();
        return;
    }
    std::int32_t& failures = WebRequestJArray_Retry[url];
    ++failures;
    if (failures < DataStoreLimits::MaxAttempts) {
        Download(url, batch);
        return;
    }
    // The address is named without its query, which carries the hash.
    Log(std::string(batch ? "batch" : "command") + " download from " + url.substr(0, url.find('?')) +
        " given up after " + std::to_string(failures) + " failed attempts; last: " + failure);
}

// ---- Delivery (the reader's thread) -----------------------------------------------------------

bool BasicDataStore::HasDownloads() {
    return waitingCount.load(std::memory_order_acquire) > 0;
}

// One entry leaves per call, the oldest address first. With A holding two entries and B one, the
// calls give A1, A2, B1, and the count reads 2, 1, 0 after them.
std::optional<DataStoreEntry> BasicDataStore::TakeDownloaded() {
    std::lock_guard guard(downloadLock);
    if (WebRequestJArray.empty()) return std::nullopt;
    Waiting& first = WebRequestJArray.front();
    std::optional<DataStoreEntry> entry;
    if (!first.entries.empty()) {
        entry = std::move(first.entries.front());
        first.entries.pop_front();
    }
    // An emptied list goes at once, so no waiting address is ever without entries. The reference
    // first must not be used after this.
    if (first.entries.empty()) WebRequestJArray.erase(WebRequestJArray.begin());
    waitingCount.store(WebRequestJArray.size(), std::memory_order_release);
    return entry;
}

std::size_t BasicDataStore::WaitingAddresses() const {
    return waitingCount.load(std::memory_order_acquire);
}

std::int32_t BasicDataStore::DownloadFailures(const std::string& url) const {
    const auto it = WebRequestJArray_Retry.find(url);
    return it == WebRequestJArray_Retry.end() ? 0 : it->second;
}

}  // namespace Orvex::MP

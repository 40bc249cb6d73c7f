/*
 * Replaces the codec's outside dependencies, its clock, separator bytes and data store, with
 * in-memory ones that a test can script and inspect, and captures the engine log. CodecFixture
 * builds a codec on the fake clock and the scripted bytes, while ReadRun drives a reader through a
 * run and returns what it delivered. Nothing here locks, so a test with several threads must guard
 * what they share.
 */
#pragma once
#include "engine/core/Log.h"
#include "multiplayer/transport/CodecClock.h"
#include "multiplayer/transport/DataStoreHooks.h"
#include "multiplayer/transport/NetworkPackage.h"
#include "multiplayer/transport/SplitByteSource.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Orvex::MP::Testing {

// A clock that only moves when told to and records the sleeps asked of it.
class FakeClock final : public CodecClock {
public:
    std::int64_t now = 1'700'000'000'000;
    std::vector<int> sleeps;
    std::int64_t NowMs() override { return now; }
    // Returns at once and leaves now alone, so a wait costs no real time and the test must advance
    // now itself for time to pass.
    void SleepMs(int ms) override { sleeps.push_back(ms); }
};

// Hands out scripted bytes first, then a seeded sequence.
class ScriptedBytes final : public SplitByteSource {
public:
    explicit ScriptedBytes(std::vector<std::uint8_t> script = {}, std::uint64_t seed = 7)
        : queue(script.begin(), script.end()), fallback(seed) {}
    void Push(std::vector<std::uint8_t> bytes) { queue.insert(queue.end(), bytes.begin(), bytes.end()); }
    // Scripted bytes leave in the order they were queued. Once they run out the seeded source
    // takes over, and a later Push goes ahead of it again without rewinding it.
    std::uint8_t NextByte() override {
        if (queue.empty()) return fallback.NextByte();
        const std::uint8_t b = queue.front();
        queue.pop_front();
        return b;
    }

private:
    std::deque<std::uint8_t> queue;
    SeededSplitByteSource fallback;
};

// Records what the codec asks of the data store and hands out queued downloads.
class RecordingDataStore final : public DataStoreHooks {
public:
    std::vector<DataStoreEntry> diverted;
    int nextBatch = 0;
    bool batchOpen = false;
    int packetsBegun = 0;
    std::vector<std::string> singles, multis, bases;
    std::vector<std::int32_t> opened;
    std::deque<DataStoreEntry> downloads;

    // Only the first entry of an open batch gets a number back: with nextBatch 0 the first call
    // returns 0 and the second nothing. No method here clears batchOpen or advances nextBatch, so
    // a test wanting a second batch sets both.
    std::optional<std::int32_t> Divert(DataStoreEntry entry) override {
        diverted.push_back(std::move(entry));
        if (batchOpen) return std::nullopt;
        batchOpen = true;
        return nextBatch;
    }
    void PacketBegun() override { ++packetsBegun; }
    void ReadSingle(const std::string& address) override { singles.push_back(address); }
    void ReadMulti(const std::string& address) override { multis.push_back(address); }
    void BatchOpened(std::int32_t batch) override { opened.push_back(batch); }
    void BaseAddressChanged(const std::string& address) override { bases.push_back(address); }
    bool HasDownloads() override { return !downloads.empty(); }
    std::optional<DataStoreEntry> TakeDownloaded() override {
        if (downloads.empty()) return std::nullopt;
        DataStoreEntry e = downloads.front();
        downloads.pop_front();
        return e;
    }
};

// Captures the engine log while alive.
class LogCapture {
public:
    LogCapture() {
        // The listener holds this object's address, so the destructor must remove it and copying
        // is disabled.
        id = Debug::AddListener([this](const std::string& text, const std::string&, LogType type) {
            lines.push_back(text);
            types.push_back(type);
        });
    }
    ~LogCapture() { Debug::RemoveListener(id); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    bool Contains(const std::string& part) const {
        for (const auto& l : lines) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }
    int Count(const std::string& part) const {
        int n = 0;
        // Counts lines, so a line holding the text twice adds one.
        for (const auto& l : lines) n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    int Errors() const {
        int n = 0;
        for (const LogType t : types) n += t == LogType::Error ? 1 : 0;
        return n;
    }
    std::vector<std::string> lines;
    std::vector<LogType> types;

private:
    int id = 0;
};

// Tokens are split at white space: "0A ff" gives the bytes 10 and 255, and empty text gives none.
// A token that does not start as a hex number makes std::stoul throw.
inline std::vector<std::uint8_t> Hex(const std::string& text) {
    std::vector<std::uint8_t> out;
    std::istringstream in(text);
    std::string token;
    while (in >> token) out.push_back(static_cast<std::uint8_t>(std::stoul(token, nullptr, 16)));
    return out;
}

inline std::vector<std::uint8_t> Bytes(std::span<const std::uint8_t> s) {
    return {s.begin(), s.end()};
}

inline std::vector<std::uint8_t> Ascii(const std::string& s) {
    return {s.begin(), s.end()};
}

inline std::vector<std::uint8_t> Concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A codec on a fake clock with scripted separator bytes.
struct CodecFixture {
    // Both pointers stand before codec because members initialize in this order and codec's
    // initializer uses them. Sharing them lets a test change the time or queue bytes after the
    // codec is built.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<ScriptedBytes> random = std::make_shared<ScriptedBytes>();
    std::unique_ptr<NetworkPackage> codec = std::make_unique<NetworkPackage>(clock, random);
};

// One delivered command, as the dispatcher reads it.
struct Delivered {
    std::string command;
    std::int32_t objectId = 0;
    NetValue data;
    std::string type;
    std::int32_t length = 0;
};

// Runs the reading loop of one byte run and collects what it delivers.
inline std::vector<Delivered> ReadRun(NetworkPackageReader& reader, std::span<const std::uint8_t> run) {
    std::vector<Delivered> out;
    if (!reader.ReceiveBegin(run)) return out;
    int guard = 0;
    while (reader.ReceiveParse(false)) {
        // A parse step may succeed without naming a command; such a step is not a delivery.
        if (!reader.Receive_Command.empty()) {
            out.push_back({reader.Receive_Command, reader.Receive_ObjectId, reader.Receive_Data,
                           reader.Receive_DataType, reader.Receive_DataLength});
        }
        // Ends the loop for a reader that never reports the end of its run.
        if (++guard > 10'000'000) break;
    }
    return out;
}

}  // namespace Orvex::MP::Testing

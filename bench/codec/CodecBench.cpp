// Encode and decode of typical packets against a plain copy of the same bytes.
#include "engine/core/Log.h"
#include "multiplayer/transport/NetworkPackage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace {

using Orvex::MP::NetworkPackage;

// These counts are also handed to Report as the commands per packet, so the fill functions must
// add exactly this many.
constexpr int PositionCommands = 60;
constexpr int StringCommands = 20;

// Fills one packet: 60 position updates of distinct objects, or 20 texts.
void FillPositions(NetworkPackage& codec, int round) {
    // Object numbers run from 1000 to 1059. The round shifts x by 0 to 6, so consecutive packets
    // differ: in round 8, object 1003 gets 123.456 + 3 + 1 = 127.456.
    for (int i = 0; i < PositionCommands; ++i) {
        codec.CommandAdd(
            "GameObject-PositionXZ", 1000 + i,
            Vector2(123.456f + static_cast<float>(i + round % 7), -98.765f - static_cast<float>(i)));
    }
}
// The round is unused but keeps the signature that the templates below call. Each of the four
// texts goes out five times per packet.
void FillStrings(NetworkPackage& codec, int) {
    static const std::string texts[4] = {"Ready", "Player-Name:Driver 42",
                                         "{\"truck\":\"Hauler\",\"paint\":3}", "Route chunk 17 of 40 loaded"};
    for (int i = 0; i < StringCommands; ++i) codec.CommandAdd("Shared-Text", 0, texts[i % 4]);
}

// A writer whose announcements have gone out already, as in a running session.
template <class Fill>
std::vector<std::uint8_t> WarmPacket(NetworkPackage& writer, Fill fill) {
    // The first packet is finished and dropped, since it carries the announcements. The second
    // holds the same commands without them and is the one returned. The writer is left with a new
    // packet begun.
    fill(writer, 0);
    writer.CommandFinish(true);
    writer.CommandBegin();
    fill(writer, 1);
    const auto packet = writer.CommandFinish(true);
    writer.CommandBegin();
    return {packet.begin(), packet.end()};
}

// Nanoseconds of one memcpy of n bytes, for the ratio counters.
double MemcpyNs(std::size_t n) {
    // Both buffers are allocated before the clock starts. The result is the mean of 200000 copies,
    // as a single one is too short to time.
    std::vector<std::uint8_t> from(n, 7), to(n);
    constexpr int rounds = 200000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        std::memcpy(to.data(), from.data(), n);
        // These two calls keep the compiler from dropping copies whose result nobody reads.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    const auto ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    return ns / rounds;
}

// Turns the time of one iteration into the printed figures. With 60 commands, 6000 ns per
// iteration gives 100 ns per command, and if a copy of the packet takes 50 ns, x_memcpy is 120.
// The copy is measured here, after the benchmark's loop, so it adds nothing to the benchmark's
// time.
void Report(benchmark::State& state, int commands, std::size_t bytes, double nsPerIteration) {
    state.SetItemsProcessed(state.iterations() * commands);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["ns_per_command"] = nsPerIteration / commands;
    state.counters["x_memcpy"] = nsPerIteration / MemcpyNs(bytes);
}

template <class Fill>
void Encode(benchmark::State& state, Fill fill, int commands) {
    // Keeps logging out of the measured time.
    Debug::SetEnabled(false);
    NetworkPackage writer;
    // Run for two things: it warms the very writer that is timed below, and the packet's size
    // feeds the byte rate.
    const auto packet = WarmPacket(writer, fill);
    int round = 0;
    // A clock of its own, because the counters in Report need the nanoseconds as a number.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        writer.CommandBegin();
        fill(writer, ++round);
        benchmark::DoNotOptimize(writer.CommandFinish(true).data());
    }
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    Report(state, commands, packet.size(), ns / static_cast<double>(state.iterations()));
}

template <class Fill>
void Decode(benchmark::State& state, Fill fill, int commands) {
    Debug::SetEnabled(false);
    NetworkPackage writer;
    NetworkPackage reader;
    // Puts one other command ahead of the measured ones in the first packet.
    writer.CommandAdd("Warm", 0, 0);
    fill(writer, 0);
    const auto first = writer.CommandFinish(true);
    // The reader must parse this first packet to the end, because the later one relies on the
    // announcements in it.
    reader.ReceiveBegin(first);
    while (reader.ReceiveParse(false)) {
    }
    writer.CommandBegin();
    fill(writer, 1);
    const auto bytes = writer.CommandFinish(true);
    // A copy of its own, so the timed loop reads the same bytes each time without depending on the
    // writer.
    const std::vector<std::uint8_t> packet(bytes.begin(), bytes.end());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        reader.ReceiveBegin(packet);
        while (reader.ReceiveParse(false)) benchmark::DoNotOptimize(reader.Receive_DataLength);
    }
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    Report(state, commands, packet.size(), ns / static_cast<double>(state.iterations()));
}

template <class Fill>
void EncodeDecode(benchmark::State& state, Fill fill, int commands) {
    Debug::SetEnabled(false);
    NetworkPackage writer;
    NetworkPackage reader;
    // Warms the writer. Of the packet itself only the size is used.
    const auto warm = WarmPacket(writer, fill);
    // The reader learns the vocabulary from a snapshot, as at connect.
    const auto snapshot = writer.CommandReStructure();
    reader.ReceiveBegin(snapshot);
    while (reader.ReceiveParse(false)) {
    }
    int round = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        writer.CommandBegin();
        fill(writer, ++round);
        // The finished packet goes straight to the reader, so one iteration covers the whole way
        // from values to parsed commands.
        reader.ReceiveBegin(writer.CommandFinish(true));
        while (reader.ReceiveParse(false)) benchmark::DoNotOptimize(reader.Receive_DataLength);
    }
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    Report(state, commands, warm.size(), ns / static_cast<double>(state.iterations()));
}

// The library calls functions that take only a state, so these wrappers bind each template to its
// fill function and the matching count.
void BM_EncodePositions(benchmark::State& s) {
    Encode(s, FillPositions, PositionCommands);
}
void BM_DecodePositions(benchmark::State& s) {
    Decode(s, FillPositions, PositionCommands);
}
void BM_EncodeDecodePositions(benchmark::State& s) {
    EncodeDecode(s, FillPositions, PositionCommands);
}
void BM_EncodeStrings(benchmark::State& s) {
    Encode(s, FillStrings, StringCommands);
}
void BM_DecodeStrings(benchmark::State& s) {
    Decode(s, FillStrings, StringCommands);
}
void BM_EncodeDecodeStrings(benchmark::State& s) {
    EncodeDecode(s, FillStrings, StringCommands);
}

BENCHMARK(BM_EncodePositions);
BENCHMARK(BM_DecodePositions);
BENCHMARK(BM_EncodeDecodePositions);
BENCHMARK(BM_EncodeStrings);
BENCHMARK(BM_DecodeStrings);
BENCHMARK(BM_EncodeDecodeStrings);

}  // namespace

BENCHMARK_MAIN();

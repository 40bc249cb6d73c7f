// Mutated packets through the reader: it must neither crash, hang nor read out of bounds (run under
// the sanitizers). TRUCKGAME_FUZZ_PACKETS sets the number of packets (default one million).
#include "multiplayer/transport/NetworkPackage.h"

#include "CodecTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace Orvex::MP {
namespace {

using namespace Testing;

// atoll gives 0 for text that does not start with a number, so such text falls back to the
// default, as do zero and negative counts.
std::size_t FuzzCount() {
    if (const char* text = std::getenv("TRUCKGAME_FUZZ_PACKETS")) {
        const long long n = std::atoll(text);
        if (n > 0) return static_cast<std::size_t>(n);
    }
    return 1'000'000;
}

// Valid packets of every kind to start from: snapshots, declarations, announcements, all value types.
std::vector<std::vector<std::uint8_t>> Seeds() {
    std::vector<std::vector<std::uint8_t>> seeds;
    CodecFixture w;
    // Copies the packet before starting the next one. The codec stays the same, so later seeds
    // lean on ids and a separator declared in earlier ones. Picked at random, they can reach a
    // reader that does not know these yet.
    auto finish = [&](bool tcp) {
        seeds.push_back(Bytes(w.codec->CommandFinish(tcp)));
        w.codec->CommandBegin();
    };
    w.codec->CommandAdd("GameObject-PositionXZ", 5, Vector2(1.5f, -2.25f));
    w.codec->CommandAdd("Texts", 7, NetValue(std::vector<std::string>{"ab", "", "\xC3\xA9"}));
    finish(false);
    w.codec->CommandAdd("Ints", 300, NetValue(std::vector<std::int32_t>{1, -256, 65536, 0}));
    w.codec->CommandAdd("Json", 0, NetValue(JObject{nlohmann::json{{"a", 1}, {"b", {1, 2}}}}));
    w.codec->CommandAdd("Rot", 8, Quaternion(0.1f, 0.2f, 0.3f, 0.9f));
    // Puts a precision announcement between values of the same packet.
    w.codec->FloatPrecisionSet(5);
    w.codec->CommandAdd("Cols", 9, NetValue(std::vector<Color>{Color(1, 0.5f, 0.25f, 1)}));
    finish(true);
    w.codec->CommandAdd("Arr", 0, NetValue(JArray{nlohmann::json::array({1, "x"})}));
    w.codec->CommandAdd("Bools", 0, NetValue(std::vector<bool>{true, false}));
    w.codec->CommandAdd("Data-Store", 12, 3);
    w.codec->CommandAdd("Data-Store", 99, "https://store.example/");
    finish(false);
    // A compact snapshot and a packet in 2-byte widths keep each run small.
    const std::string snapshot =
        R"({"CommandId":{"Split-Byte-Set":1,"ObjectId-Set":6,"Pause":10,"Error":12,"S":16},"ObjectId":{"5":1},)"
        R"("DataType":{"string":1,"int":2,"bool":3,"float[]":4},"CommandId_ByteLength":1,)"
        R"("ObjectId_ByteLength":1,"DataType_ByteLength":1,"FloatPrecision":2,)"
        R"("CommandIdUseObjectIds":{"ObjectId-Set":true,"Pause":false,"Error":false,"S":true},"SplitByte":[42]})";
    seeds.push_back(Concat({Hex("00 00 00 FF"), Ascii(snapshot)}));
    // The length can be written once the text is in place, low byte first. The FF in the fourth
    // byte marks the packet as a snapshot.
    seeds.back()[0] = static_cast<std::uint8_t>(seeds.back().size());
    seeds.back()[1] = static_cast<std::uint8_t>(seeds.back().size() >> 8);
    const auto wide =
        Concat({Hex("00 00 00 01 2A 0D 05 02 10 02 2A 02 02 10 02 2A 03 00 02 01 01"), Ascii("W"),
                Hex("2A 04 00 02 01 03 80 2A 06 00 01 00 02 10 05 2A 02 01 01 00 02 10 07")});
    seeds.push_back(wide);
    // One length byte is enough for 21 + 1 + 23 = 45 bytes. The two width commands come first in
    // 1-byte ids; after them 02 01 01 00 is command 258 with wire object 1.
    seeds.back()[0] = static_cast<std::uint8_t>(wide.size());
    return seeds;
}

TEST(ReaderFuzz, MutatedPacketsNeverCrashOrHang) {
    const auto seeds = Seeds();
    const std::size_t total = FuzzCount();
    // The fixed seed makes a failing packet number reproducible with the same seeds and mutations.
    std::mt19937_64 rng(20261227);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };

    auto clock = std::make_shared<FakeClock>();
    // One reader lives through the whole run, so tables altered by one damaged packet are still in
    // place when the next arrives.
    NetworkPackage reader(clock, std::make_shared<ScriptedBytes>());
    auto store = std::make_shared<RecordingDataStore>();
    reader.DataStore = store;
    const bool logWas = Debug::Enabled();
    Debug::SetEnabled(false);

    std::size_t delivered = 0;
    std::vector<std::uint8_t> run;
    for (std::size_t i = 0; i < total; ++i) {
        run = seeds[pick(seeds.size())];
        const int mutations = 1 + static_cast<int>(pick(4));
        // The check for an empty run is needed because pick(0) would divide by zero.
        for (int m = 0; m < mutations && !run.empty(); ++m) {
            const std::size_t at = pick(run.size());
            switch (pick(7)) {
                case 0:
                    run[at] ^= static_cast<std::uint8_t>(1u << pick(8));
                    break;
                case 1:
                    run[at] = static_cast<std::uint8_t>(rng());
                    break;
                case 2:
                    run.insert(run.begin() + static_cast<long>(at), static_cast<std::uint8_t>(rng()));
                    break;
                case 3:
                    run.erase(run.begin() + static_cast<long>(at));
                    break;
                case 4:
                    // at can be 0, which empties the run and ends its mutations.
                    run.resize(at);
                    break;
                case 5: {  // a wrong length field
                    // Gives lengths from 0 to 7 bytes past the end, so a packet can claim to stop
                    // inside its own head or to go on beyond the run.
                    const std::size_t length = pick(run.size() + 8);
                    run[0] = static_cast<std::uint8_t>(length);
                    if (run.size() > 1) run[1] = static_cast<std::uint8_t>(length >> 8);
                    break;
                }
                // The second seed is appended whole. After an earlier cut or a wrong length, its
                // head lies where the reader does not expect one.
                default: {  // splice in another seed
                    const auto& other = seeds[pick(seeds.size())];
                    run.insert(run.end(), other.begin(), other.end());
                    break;
                }
            }
        }
        if (reader.ReceiveBegin(run)) {
            std::size_t calls = 0;
            while (reader.ReceiveParse(false)) {
                if (!reader.Receive_Command.empty()) ++delivered;
                // Turns an endless loop into a failure. The allowance on top of the run's size is
                // larger than 65535, the longest packet that the length field can state, which
                // leaves room for bytes kept from earlier runs.
                ASSERT_LE(++calls, run.size() + 70000) << "reader does not end, packet " << i;
            }
        }
        // Resets in about one run of 64, so that damaged state can build up but the reader also
        // starts afresh now and then.
        if (pick(64) == 0) reader.Reset();
        // Without clearing, the records would pile up over a million packets.
        store->singles.clear();
        store->multis.clear();
    }
    Debug::SetEnabled(logWas);
    // Makes sure that the reader got past the head in some runs; if it rejected them all, the loop
    // would prove little.
    EXPECT_GT(delivered, 0u);
}

}  // namespace
}  // namespace Orvex::MP

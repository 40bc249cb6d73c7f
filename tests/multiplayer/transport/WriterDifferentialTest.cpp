// The current writer against the writer as it was before its speed work: a long seeded list of
// commands of every type, with precision changes, removals, resets, flushes and diversions, must
// give the same packets byte for byte and the same results.
#include "multiplayer/transport/NetworkPackageWriter.h"
#include "tests/multiplayer/transport/CodecTestSupport.h"
#include "tests/multiplayer/transport/LegacyNetworkPackageWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace Orvex::MP;
using namespace Orvex::MP::Testing;

namespace {

// Every random choice comes from one generator, so a run depends on the seed and on the order of
// the calls. One draw added, dropped or moved changes all that follow it.
class CommandSource {
public:
    explicit CommandSource(std::uint32_t seed) : rng(seed) {}

    // Both bounds are included: Int(0, 9) has ten outcomes.
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }

    // Six special cases take one call in ten each; the other four in ten give ordinary values. The
    // special ones cover zero, NaN, infinity, whole numbers, values close to zero and values
    // beyond the 32-bit integer range.
    float Float() {
        switch (Int(0, 9)) {
            case 0:
                return 0.0f;
            case 1:
                return std::numeric_limits<float>::quiet_NaN();
            case 2:
                return Chance(0.5) ? 3.0e9f : -3.0e9f;  // saturates
            case 3:
                return std::uniform_real_distribution<float>(-1e-3f, 1e-3f)(rng);
            case 4:
                return static_cast<float>(Int(-100000, 100000));
            case 5:
                return std::numeric_limits<float>::infinity();
            default:
                return std::uniform_real_distribution<float>(-5000.0f, 5000.0f)(rng);
        }
    }
    std::string Text() {
        // About one text in twenty has 300 to 900 bytes; the others have 0 to 24, so empty texts
        // occur too.
        std::string text(static_cast<std::size_t>(Chance(0.05) ? Int(300, 900) : Int(0, 24)), ' ');
        // Any byte may appear, including zero and sequences that are not valid UTF-8.
        for (char& c : text) c = static_cast<char>(Int(0, 255));
        return text;
    }
    // Does not work for bool: the elements of std::vector<bool> are proxies that auto& cannot bind
    // to, so Value() fills its flags in a loop of its own.
    template <class T, class F>
    std::vector<T> Array(F element) {
        std::vector<T> values(static_cast<std::size_t>(Chance(0.05) ? Int(100, 400) : Int(0, 6)));
        for (auto& v : values) v = element();
        return values;
    }

    // Picks one of 28 kinds with equal chance. C++ leaves the evaluation order of constructor
    // arguments open, so which draw lands in which component may vary by compiler; the comparison
    // still holds, because both writers receive the same finished value.
    NetValue Value() {
        auto v2 = [&] { return Vector2(Float(), Float()); };
        auto v3 = [&] { return Vector3(Float(), Float(), Float()); };
        auto v4 = [&] { return Vector4(Float(), Float(), Float(), Float()); };
        auto q = [&] { return Quaternion(Float(), Float(), Float(), Float()); };
        auto c = [&] { return Color(Float(), Float(), Float(), Float()); };
        // The ranges lie on both sides of the one-byte and two-byte limits: 300 is more than 255,
        // and 70000 is more than 65535.
        auto i2 = [&] { return Vector2Int(Int(-70000, 70000), Int(-300, 300)); };
        auto i3 = [&] { return Vector3Int{Int(-70000, 70000), Int(-300, 300), Int(-5, 5)}; };
        // One in ten is the lowest 32-bit integer, whose negation does not fit in 32 bits.
        auto integer = [&] {
            return Chance(0.1) ? std::numeric_limits<std::int32_t>::min() : Int(-70000, 70000);
        };
        // The default label stands for 27, so a new case needs a higher upper bound here as well.
        switch (Int(0, 27)) {
            case 0:
                return integer();
            case 1:
                return Array<std::int32_t>(integer);
            case 2:
                return Float();
            case 3:
                return Array<float>([&] { return Float(); });
            case 4:
                return Chance(0.5);
            case 5: {
                std::vector<bool> flags(static_cast<std::size_t>(Int(0, 20)));
                for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = Chance(0.5);
                return flags;
            }
            case 6:
                return Text();
            case 7:
                return Array<std::string>([&] { return Text(); });
            case 8:
                // Without the cast the expression is an int, the same type as case 0 returns.
                return static_cast<std::uint8_t>(Int(0, 255));
            case 9:
                return Array<std::uint8_t>([&] { return static_cast<std::uint8_t>(Int(0, 255)); });
            case 10:
                return v2();
            case 11:
                return Array<Vector2>(v2);
            case 12:
                return i2();
            case 13:
                return Array<Vector2Int>(i2);
            case 14:
                return v3();
            case 15:
                return Array<Vector3>(v3);
            case 16:
                return i3();
            case 17:
                return Array<Vector3Int>(i3);
            case 18:
                return v4();
            case 19:
                return Array<Vector4>(v4);
            case 20:
                return c();
            case 21:
                return Array<Color>(c);
            case 22:
                return q();
            case 23:
                return Array<Quaternion>(q);
            case 24:
                return TextureRef{};
            // The three arrays are drawn independently: a triangle index can reach 70000 while
            // there are at most 400 vertices, and the uv count need not match the vertex count.
            case 25: {
                MeshData mesh;
                mesh.vertices = Array<Vector3>(v3);
                mesh.triangles = Array<std::int32_t>([&] { return Int(0, 70000); });
                mesh.uv = Array<Vector2>(v2);
                return mesh;
            }
            case 26:
                return JArray{nlohmann::json::array({Int(0, 9), Text(), Float()})};
            default:
                // nlohmann turns a list of pairs that each begin with a string into an object;
                // case 26 calls json::array to get an array.
                return JObject{nlohmann::json{{"k", Int(0, 9)}, {"t", Text()}}};
        }
    }
    std::string Name() {
        // Enough names that command ids pass one byte; some repeat often, as in a session.
        return Chance(0.5) ? "GameObject-PositionXZ" : "Command-" + std::to_string(Int(0, 400));
    }
    // One in five is 0. Most others lie in 1 to 600, so ids repeat and a removal can name an
    // object that already has commands; a few go up to two billion, still within 32 bits.
    std::int32_t Object() {
        if (Chance(0.2)) return 0;
        return Chance(0.1) ? Int(1, 2'000'000'000) : Int(1, 600);
    }

private:
    std::mt19937 rng;
};

// One writer with its settings, its own separator source and a recording data store.
template <class Writer>
struct Side {
    Side() {
        settings.DataStore = store;
        writer.BigPackageByteLength = 1440;
        // Lets the writer end a package by itself, so packets can also appear between the test's
        // own flushes. The callback keeps this object's address, so a copied or moved Side would
        // flush the wrong one.
        writer.SendThePackageQuickly = [this] { Flush(true); };
    }
    // The bytes and the error are saved before CommandBegin starts the next package. Each flush
    // adds one entry to both lists, so packets[i] and errors[i] belong together.
    void Flush(bool quick) {
        const auto bytes = writer.CommandFinish(quick);
        packets.emplace_back(bytes.begin(), bytes.end());
        errors.push_back(writer.LastWriteError());
        writer.CommandBegin();
    }
    NetworkPackageSettings settings;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<RecordingDataStore> store = std::make_shared<RecordingDataStore>();
    // Declared after settings and clock because its initialiser reads them. Each side builds its
    // own byte source from the same arguments, so neither uses up bytes the other needs.
    Writer writer{settings, clock, std::make_shared<ScriptedBytes>(std::vector<std::uint8_t>{}, 99)};
    std::vector<std::vector<std::uint8_t>> packets;
    std::vector<std::string> errors;
    std::vector<int> lengths;
};

// The run refuses many commands on purpose; the log stays quiet while it runs.
struct QuietLog {
    QuietLog() { Debug::SetEnabled(false); }
    // Also runs when an ASSERT leaves the test early.
    ~QuietLog() { Debug::SetEnabled(true); }
};

TEST(WriterDifferential, ALongSeededRunGivesTheOldWritersBytes) {
    const QuietLog quiet;
    Side<NetworkPackageWriter> current;
    Side<Legacy::NetworkPackageWriter> old;
    CommandSource source(20261227);
    constexpr int Commands = 40000;
    for (int i = 0; i < Commands; ++i) {
        // Of 1000 outcomes, 12 flush, 2 set the precision, 1 each removes by object, removes by
        // name or resets, and 983 add a command. Over 40000 rounds that is about 480 flushes and
        // 39320 adds.
        const int action = source.Int(0, 999);
        if (action < 12) {
            // Drawn once into a local and then given to both sides; a draw inside each call would
            // feed them different values.
            const bool quick = source.Chance(0.5);
            current.Flush(quick);
            old.Flush(quick);
        } else if (action < 14) {
            const int precision = source.Int(-1, 8);
            current.writer.FloatPrecisionSet(precision);
            old.writer.FloatPrecisionSet(precision);
        } else if (action < 15) {
            const std::int32_t object = source.Object();
            EXPECT_EQ(current.writer.CommandRemove_ObjectId(object),
                      old.writer.CommandRemove_ObjectId(object));
        } else if (action < 16) {
            const std::string name = source.Name();
            EXPECT_EQ(current.writer.CommandRemove_Command(name), old.writer.CommandRemove_Command(name));
        } else if (action < 17) {
            current.writer.Reset();
            old.writer.Reset();
        } else {
            const std::string name = source.Name();
            const std::int32_t object = source.Object();
            const NetValue value = source.Value();
            current.lengths.push_back(current.writer.CommandAdd(name, object, value));
            old.lengths.push_back(old.writer.CommandAdd(name, object, value));
        }
        // Stops at the first round where one side has made more packets than the other, which
        // names the command at fault.
        ASSERT_EQ(current.packets.size(), old.packets.size()) << "command " << i;
        if (!current.packets.empty()) {
            // Looks only at the newest packet, to keep each round cheap. If a round made several,
            // the earlier ones are compared after the loop.
            ASSERT_EQ(current.packets.back(), old.packets.back()) << "packet " << current.packets.size();
        }
    }
    // Brings out the commands still waiting, so the end of the run is compared too.
    current.Flush(false);
    old.Flush(false);
    EXPECT_EQ(current.packets, old.packets);
    EXPECT_EQ(current.errors, old.errors);
    EXPECT_EQ(current.lengths, old.lengths);
    // Must stop on a difference, since the loop below indexes both lists by the size of the first.
    ASSERT_EQ(current.store->diverted.size(), old.store->diverted.size());
    for (std::size_t i = 0; i < current.store->diverted.size(); ++i) {
        EXPECT_EQ(current.store->diverted[i].command, old.store->diverted[i].command);
        EXPECT_EQ(current.store->diverted[i].valueJson, old.store->diverted[i].valueJson);
    }
    // Two empty lists would also be equal; these minimums show that the run really produced
    // packets and diversions.
    EXPECT_GT(current.packets.size(), 300u);
    EXPECT_GT(current.store->diverted.size(), 10u) << "the run reaches the data-store path";
}

}  // namespace

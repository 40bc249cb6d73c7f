// Writer to reader over random command lists of every value type, on both transports.
#include "multiplayer/transport/NetworkPackage.h"

#include "CodecTestSupport.h"
#include "multiplayer/transport/ValueEncoder.h"
#include "multiplayer/transport/WireNumbers.h"

#include <gtest/gtest.h>

#include <random>

namespace Orvex::MP {
namespace {

using namespace Testing;

// What the reader gives back for a float sent at precision p: the truncated parts read in
// single precision.
float Received(float x, int p) {
    // Negative zero compares equal to 0.0f as well, so it is expected back as plain zero.
    if (x == 0.0f) return 0.0f;
    const float whole = static_cast<float>(WireNumbers::Number2Int(x));
    const float fraction = static_cast<float>(WireNumbers::Number2Fraction2Int(x, p)) /
                           static_cast<float>(WireNumbers::DecimalLength[p]);
    // For 1.5 at precision 3 this is 1 + 500 / 1000. For -2.25 it is 2 + 250 / 1000 with the sign
    // put back at the end, because the wire format holds the sign apart from the two parts.
    const float magnitude = whole + fraction;
    return x < 0.0f ? -magnitude : magnitude;
}

// Source of all random choices in a round trip, drawn from one engine so that a seed fixes the
// whole run. The standard distributions may give other numbers with another standard library, so a
// failing seed is repeatable on the same one.
class Generator {
public:
    explicit Generator(std::uint64_t seed) : rng(seed) {}

    // Both ends are included, which the table lookups below rely on.
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    float Float() {
        // A quarter of the draws is exactly zero and a quarter is whole numbers without a
        // fraction; the other half spreads over the range.
        switch (Int(0, 3)) {
            case 0:
                return 0.0f;
            case 1:
                return static_cast<float>(Int(-300, 300));
            default:
                return std::uniform_real_distribution<float>(-70000.0f, 70000.0f)(rng);
        }
    }
    std::int32_t Number() {
        // Values with zero bytes inside, sign changes and both ends of the 32-bit range. The
        // smallest is written as a subtraction because 2147483648 does not fit an int. The index
        // range 0 to 8 below has to follow the size of this table.
        static const std::int32_t edges[] = {
            0, 1, -1, 255, 256, -65536, 16777216, 2147483647, -2147483647 - 1};
        return Int(0, 2) == 0 ? edges[Int(0, 8)] : Int(-100000, 100000);
    }
    std::string Text() {
        // The pieces cover UTF-8 sequences of one to four bytes and two control characters.
        // Joining whole pieces keeps the text valid UTF-8, which nlohmann::json needs when it
        // writes a string out.
        static const char* pieces[] = {"a",    "Truck", " ", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x9A\x9A",
                                       "\x7F", "\x02"};
        std::string s;
        const int n = Int(0, 12);
        for (int i = 0; i < n; ++i) s += pieces[Int(0, 7)];
        return s;
    }
    template <class T, class Make>
    std::vector<T> Many(Make make) {
        // The size can be 0, so empty arrays are sent too.
        std::vector<T> out(static_cast<std::size_t>(Int(0, 6)));
        for (auto& v : out) v = make();
        return out;
    }

    NetValue Value() {
        // The order in which the arguments are evaluated is up to the compiler, so the same seed
        // may fill the components differently elsewhere. The comparison does not suffer, since it
        // starts from the finished value.
        auto v2 = [&] { return Vector2(Float(), Float()); };
        auto v3 = [&] { return Vector3(Float(), Float(), Float()); };
        auto v4 = [&] { return Vector4(Float(), Float(), Float(), Float()); };
        auto q = [&] { return Quaternion(Float(), Float(), Float(), Float()); };
        auto c = [&] { return Color(Float(), Float(), Float(), Float()); };
        auto i2 = [&] { return Vector2Int(Number(), Number()); };
        auto i3 = [&] { return Vector3Int{Number(), Number(), Number()}; };
        // Draws the enumerator by number from 1 up to JObject. A type added after JObject would
        // not be drawn, and one without a case below is sent as an int.
        switch (static_cast<ValueType>(Int(1, static_cast<int>(ValueType::JObject)))) {
            case ValueType::Int:
                return Number();
            case ValueType::IntArray:
                return Many<std::int32_t>([&] { return Number(); });
            case ValueType::Float:
                return Float();
            case ValueType::FloatArray:
                return Many<float>([&] { return Float(); });
            case ValueType::Bool:
                return Int(0, 1) == 1;
            case ValueType::BoolArray: {
                // Many cannot be used here: std::vector<bool> hands out proxy objects, to which
                // its auto& cannot bind.
                std::vector<bool> b(static_cast<std::size_t>(Int(0, 6)));
                for (std::size_t i = 0; i < b.size(); ++i) b[i] = Int(0, 1) == 1;
                return b;
            }
            case ValueType::String:
                return Text();
            case ValueType::StringArray:
                return Many<std::string>([&] { return Text(); });
            case ValueType::Byte:
                return static_cast<std::uint8_t>(Int(0, 255));
            case ValueType::ByteArray:
                return Many<std::uint8_t>([&] { return static_cast<std::uint8_t>(Int(0, 255)); });
            case ValueType::Vector2:
                return v2();
            case ValueType::Vector2Array:
                return Many<Vector2>(v2);
            case ValueType::Vector2Int:
                return i2();
            case ValueType::Vector2IntArray:
                return Many<Vector2Int>(i2);
            case ValueType::Vector3:
                return v3();
            case ValueType::Vector3Array:
                return Many<Vector3>(v3);
            case ValueType::Vector3Int:
                return i3();
            case ValueType::Vector3IntArray:
                return Many<Vector3Int>(i3);
            case ValueType::Vector4:
                return v4();
            case ValueType::Vector4Array:
                return Many<Vector4>(v4);
            case ValueType::Color:
                return c();
            case ValueType::ColorArray:
                return Many<Color>(c);
            case ValueType::Quaternion:
                return q();
            case ValueType::QuaternionArray:
                return Many<Quaternion>(q);
            case ValueType::Texture2D:
                return TextureRef{};
            case ValueType::Material:
                return MaterialRef{};
            case ValueType::Mesh: {
                MeshData m;
                m.vertices = Many<Vector3>(v3);
                m.triangles = Many<std::int32_t>([&] { return Number(); });
                m.uv = Many<Vector2>(v2);
                return m;
            }
            case ValueType::JArray:
                return JArray{nlohmann::json::array({Number(), Text(), Int(0, 1) == 1})};
            case ValueType::JObject:
                // Each inner list is a pair that starts with a string, so nlohmann::json builds an
                // object and not an array. The second key cannot equal "k", because no text made
                // from the pieces is that single letter.
                return JObject{nlohmann::json{{"k", Number()}, {Text(), Text()}}};
            default:
                return Number();
        }
    }

    std::mt19937_64 rng;
};

// The value the reader must deliver for one that was sent at precision p.
NetValue Expected(const NetValue& sent, int p) {
    auto f = [p](float x) { return Received(x, p); };
    // Mirrors what the transport does to a value. Floats go through Received one by one, also
    // inside vectors and colors; textures, materials and meshes are expected back as
    // std::monostate; the rest has to arrive unchanged.
    return std::visit(
        [&](const auto& v) -> NetValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, float>) {
                return f(v);
            } else if constexpr (std::is_same_v<T, std::vector<float>>) {
                std::vector<float> out;
                for (float x : v) out.push_back(f(x));
                return out;
            } else if constexpr (std::is_same_v<T, Vector2>) {
                return Vector2(f(v.x), f(v.y));
            } else if constexpr (std::is_same_v<T, Vector3>) {
                return Vector3(f(v.x), f(v.y), f(v.z));
            } else if constexpr (std::is_same_v<T, Vector4>) {
                return Vector4(f(v.x), f(v.y), f(v.z), f(v.w));
            } else if constexpr (std::is_same_v<T, Quaternion>) {
                return Quaternion(f(v.x), f(v.y), f(v.z), f(v.w));
            } else if constexpr (std::is_same_v<T, Color>) {
                return Color(f(v.r), f(v.g), f(v.b), f(v.a));
            } else if constexpr (std::is_same_v<T, std::vector<Vector2>> ||
                                 std::is_same_v<T, std::vector<Vector3>> ||
                                 std::is_same_v<T, std::vector<Vector4>> ||
                                 std::is_same_v<T, std::vector<Color>> ||
                                 std::is_same_v<T, std::vector<Quaternion>>) {
                T out;
                for (const auto& e : v)
                    out.push_back(std::get<typename T::value_type>(Expected(NetValue(e), p)));
                return out;
            } else if constexpr (std::is_same_v<T, TextureRef> || std::is_same_v<T, MaterialRef> ||
                                 std::is_same_v<T, MeshData>) {
                return std::monostate{};
            } else {
                return v;
            }
        },
        sent);
}

// Exact comparison, component by component (the engine's vector equality is approximate).
std::string Exact(const NetValue& value) {
    // Encodes the value at precision 7, the highest that RoundTrip sets, and joins type name,
    // bytes and element count. The name is needed because a Vector4 and a Quaternion with equal
    // components could share the same bytes.
    std::vector<std::uint8_t> bytes;
    ValueEncoder::ValueBytes(value, 7, bytes);
    return std::string(TypeName(TypeOf(value))) + ":" + WireNumbers::PrintByteArray(bytes) + ":" +
           std::to_string(ElementCount(value));
}

// One command as the reader should deliver it: expected is the value after truncation, not the one
// that was queued.
struct Sent {
    std::string command;
    std::int32_t objectId;
    NetValue expected;
};

// Sends 40 packets of random commands through one writer, joins them into one byte stream, feeds
// that to one reader in random pieces and compares the deliveries in order. Ids, widths and
// precision build up over all packets, so an error in an early announcement shows up in later
// ones.
void RoundTrip(bool tcp, std::uint64_t seed) {
    Generator gen(seed);
    CodecFixture writer;
    // The codec is built anew because it takes its random source in the constructor. The empty
    // script leaves the separator draws to the seed, so they repeat with it.
    writer.random = std::make_shared<ScriptedBytes>(std::vector<std::uint8_t>{}, seed);
    writer.codec = std::make_unique<NetworkPackage>(writer.clock, writer.random);
    CodecFixture reader;
    std::vector<std::uint8_t> stream;
    std::vector<Sent> expected;

    for (int packet = 0; packet < 40; ++packet) {
        writer.codec->CommandBegin();
        std::vector<Sent> queued;
        std::vector<int> slotOfQueued;
        const int commands = gen.Int(0, 12);
        for (int i = 0; i < commands; ++i) {
            if (gen.Int(0, 9) == 0) writer.codec->FloatPrecisionSet(gen.Int(0, 7));
            // With 31 names, commands come back many times, with and without an object id, so that
            // both first use and later changes of the object flag occur.
            const std::string name = "Cmd-" + std::to_string(gen.Int(0, 30));
            const std::int32_t objectId = gen.Int(0, 2) == 0 ? 0 : gen.Int(-5, 400);
            const NetValue value = gen.Value();
            // Read before the add, since the value is encoded at the precision in force at that
            // moment.
            const int precision = writer.codec->FloatPrecisionGet();
            ASSERT_GT(writer.codec->CommandAdd(name, objectId, value), 0) << TypeName(TypeOf(value));
            queued.push_back({name, objectId, Expected(value, precision)});
        }
        // Remove the commands of one object now and then; announcements stay.
        if (!queued.empty() && gen.Int(0, 3) == 0) {
            const std::int32_t victim =
                queued[static_cast<std::size_t>(gen.Int(0, static_cast<int>(queued.size()) - 1))].objectId;
            // 0 stands for no object, so there is nothing to remove by it.
            if (victim != 0) {
                writer.codec->CommandRemove_ObjectId(victim);
                // Mirrors the removal in the expected list. The writer drops all commands of that
                // object in this packet, not just the one picked.
                std::erase_if(queued, [&](const Sent& s) { return s.objectId == victim; });
            }
        }
        // The packet's zero padding falls into its last value: an int sentinel absorbs it.
        writer.codec->CommandAdd("End", 0, packet);
        // The sentinel is expected like any other command and also gives a packet with no other
        // commands something to deliver.
        queued.push_back({"End", 0, NetValue(packet)});
        const auto bytes = writer.codec->CommandFinish(tcp);
        ASSERT_FALSE(bytes.empty());
        // Copied at once, because bytes may point into the array that a later finish overwrites.
        stream.insert(stream.end(), bytes.begin(), bytes.end());
        expected.insert(expected.end(), queued.begin(), queued.end());
    }

    // Deliver the stream in runs cut at random places, as a TCP stream would.
    std::vector<Delivered> got;
    std::size_t at = 0;
    while (at < stream.size()) {
        // Pieces of 1 to 700 bytes can end inside a head, an id or a value, and one piece can hold
        // several packets. The reader has to keep the incomplete rest for the next call.
        const std::size_t n =
            std::min<std::size_t>(stream.size() - at, static_cast<std::size_t>(gen.Int(1, 700)));
        const auto part = ReadRun(*reader.codec, std::span<const std::uint8_t>(stream.data() + at, n));
        got.insert(got.end(), part.begin(), part.end());
        at += n;
    }
    // Has to stop the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(got.size(), expected.size()) << "seed " << seed;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].command, expected[i].command) << i;
        EXPECT_EQ(got[i].objectId, expected[i].objectId) << i;
        EXPECT_EQ(Exact(got[i].data), Exact(expected[i].expected)) << i << " " << got[i].type;
        // The element count that the reader reports is checked on its own, since Exact computes
        // its count from the data.
        EXPECT_EQ(got[i].length, ElementCount(expected[i].expected)) << i;
    }
}

TEST(CodecRoundTrip, RandomCommandListsOverUdp) {
    for (std::uint64_t seed = 1; seed <= 6; ++seed) RoundTrip(false, seed);
}

TEST(CodecRoundTrip, RandomCommandListsOverTcp) {
    // Other seeds than over UDP, so the two transports see different command lists.
    for (std::uint64_t seed = 11; seed <= 16; ++seed) RoundTrip(true, seed);
}

}  // namespace
}  // namespace Orvex::MP

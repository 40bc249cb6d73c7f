// Mod file layers against the floor of raw zlib plus raw AES over the same bytes.
// Budget: ModLayers Pack and Unpack of a 5 MB mod JSON within 1.3x of the Raw cases.
#include "mods/GameKey.h"
#include "mods/ModJson.h"
#include "mods/ModLayers.h"
#include "mods/PackedArray.h"

#include "engine/crypto/Md5.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Orvex;

// About 5 MB of mod JSON shaped like an exported vehicle: many objects with component members,
// and meshes whose packed arrays hold smooth-ish coordinates.
const std::string& ModText() {
    // Built on the first call and then shared by all four benchmarks, so they work on the same
    // bytes. The fixed seed makes the text the same from run to run.
    static const std::string text = [] {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> jitter(-0.01f, 0.01f);
        ModMain root;
        root.name = "Benchmark hauler";
        root.modType = "Vehicle";
        int meshId = 0;
        while (true) {
            ModMesh mesh;
            mesh.id = ++meshId;
            std::vector<float> vertices;
            std::vector<int> triangles;
            for (int i = 0; i < 600; ++i) {
                // Points lie on a grid 20 wide with a spacing of 0.1: i = 45 is column 5, row 2,
                // so close to (0.5, 0.2, 0). The jitter of up to 0.01 keeps coordinates from
                // repeating exactly, which would compress too well.
                vertices.push_back(static_cast<float>(i % 20) * 0.1f + jitter(random));
                vertices.push_back(static_cast<float>(i / 20) * 0.1f + jitter(random));
                vertices.push_back(jitter(random));
                triangles.push_back(i);
            }
            mesh.vertices = PackedArray::PackFloats(vertices);
            mesh.triangles = PackedArray::PackInts(triangles);
            // Simply the first 400 of the 1,800 vertex floats; only the amount and look of the
            // data matter here, not its meaning as uv.
            mesh.uv = PackedArray::PackFloats(std::vector<float>(vertices.begin(), vertices.begin() + 400));
            root.meshes.push_back(mesh);

            ModObject object;
            // The large base keeps the last group at twelve digits, as in a UUID: mesh 1 ends in
            // 100000000001.
            object.uniqueId = "5f0c8a1e-3b2d-4c6f-9a7e-" + std::to_string(100000000000 + meshId);
            object.name = "Part " + std::to_string(meshId);
            object.tag = "Untagged";
            object.module = "None";
            object.activeSelf = true;
            object.mesh = meshId;
            object.serializedComponents.push_back(
                {"Orvex.Light",
                 "c" + std::to_string(meshId),
                 {{"System.Single, Orvex", "range", "2.5"},
                  {"UnityVector3, core", "offset", "\"AAAAgD8AAABAAABAQA==\""}}});
            root.objects.push_back(object);
            // Writing the whole document to learn its size is costly, so it is done only at every
            // fiftieth mesh. The text therefore ends at the first multiple of 50 meshes that
            // passes 5,000,000 bytes.
            if (root.meshes.size() % 50 == 0 && ModJson::Write(root).size() > 5u * 1000u * 1000u) break;
        }
        return ModJson::Write(root);
    }();
    return text;
}

// Shared by both directions, so that Unpack gets the same flags and key text as Pack.
ModLayers::Options Options() {
    return {true, true, GameKeyText(GameKey::Bexmoor)};
}

void BM_ModLayersPack(benchmark::State& state) {
    const std::string& json = ModText();
    const auto options = Options();
    for (auto _ : state) {
        auto packed = ModLayers::Pack(json, options);
        benchmark::DoNotOptimize(packed.text.data());
    }
    // All four benchmarks count bytes of plain JSON, not of packed data, so their throughputs
    // compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(json.size()));
}
BENCHMARK(BM_ModLayersPack)->Unit(benchmark::kMillisecond);

void BM_ModLayersUnpack(benchmark::State& state) {
    const std::string& json = ModText();
    const auto options = Options();
    // Packed once before the loop, so only the way back is timed.
    const std::string file = ModLayers::Pack(json, options).text;
    for (auto _ : state) {
        auto unpacked = ModLayers::Unpack(file, options);
        if (!unpacked) state.SkipWithError("unpack failed");
        benchmark::DoNotOptimize(unpacked.text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(json.size()));
}
BENCHMARK(BM_ModLayersUnpack)->Unit(benchmark::kMillisecond);

// ---- the floor: zlib's gzip and OpenSSL's AES called directly, no Base64, no checks ----

std::vector<std::uint8_t> RawGzip(const std::string& text) {
    z_stream stream{};
    // 15 selects zlib's largest window, 32 KiB, and the added 16 asks for a gzip header and
    // trailer in place of zlib's own. RawGunzip() must use the same sum to read the result.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() gives the worst-case size for the settings just made, so it comes after
    // deflateInit2(). With that much room a single deflate() call with Z_FINISH takes the whole
    // text, and total_out then trims the buffer.
    std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(text.size())));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

std::string RawGunzip(const std::vector<std::uint8_t>& data, std::size_t size) {
    // The caller has to know the unpacked size: the buffer does not grow, and the string keeps
    // this length whatever inflate() writes.
    std::string out(size, '\0');
    z_stream stream{};
    inflateInit2(&stream, 15 + 16);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    return out;
}

std::vector<std::uint8_t> RawAes(const std::vector<std::uint8_t>& input, bool encrypt) {
    // An MD5 digest is 16 bytes, the size AES-128 in CBC mode needs both for its key and for its
    // initialisation vector; the same digest is passed as both.
    const auto key = *Md5::Hash(AsBytes(GameKeyText(GameKey::Bexmoor)));
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(context, EVP_aes_128_cbc(), nullptr, key.data(), key.data(), encrypt ? 1 : 0);
    // Padding adds 1 to 16 bytes when encrypting, so one extra block is enough: 32 bytes in give
    // 48 out, and so do 33.
    std::vector<std::uint8_t> out(input.size() + 16);
    int written = 0;
    int last = 0;
    EVP_CipherUpdate(context, out.data(), &written, input.data(), static_cast<int>(input.size()));
    // The final call handles the last block and its padding, writing just behind what the update
    // wrote. Only the sum of both counts is the true length.
    EVP_CipherFinal_ex(context, out.data() + written, &last);
    out.resize(static_cast<std::size_t>(written + last));
    EVP_CIPHER_CTX_free(context);
    return out;
}

void BM_RawZlibAesPack(benchmark::State& state) {
    const std::string& json = ModText();
    for (auto _ : state) {
        // Compression has to come first, since encrypted bytes look random and would hardly
        // shrink.
        auto sealed = RawAes(RawGzip(json), true);
        benchmark::DoNotOptimize(sealed.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(json.size()));
}
BENCHMARK(BM_RawZlibAesPack)->Unit(benchmark::kMillisecond);

void BM_RawZlibAesUnpack(benchmark::State& state) {
    const std::string& json = ModText();
    const auto sealed = RawAes(RawGzip(json), true);
    for (auto _ : state) {
        // Undoes the two steps in reverse order, decrypting before unzipping, with the known JSON
        // size as the output length.
        auto text = RawGunzip(RawAes(sealed, false), json.size());
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(json.size()));
}
BENCHMARK(BM_RawZlibAesUnpack)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

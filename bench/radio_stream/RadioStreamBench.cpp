/*
 * Measures the cost of streamed radio audio in two ways. The first pair of benchmarks sets the
 * full path, from MP3 bytes through decoder, ring and renderer, beside plain libmpg123 decoding
 * with a simple mix. The second pair times one engine frame plus its audio block, with and without
 * a radio and a playing channel. In the streamed cases the benchmark writes to a shared ring and
 * the renderer reads from it through the clip, all on one thread.
 */
#include <mpg123.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRenderer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioStreamBuffer.h"
#include "engine/audio/Mp3StreamDecoder.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "garage/Radio.h"
#include "tests/support/Mp3ToneEncoder.h"

namespace {

constexpr int OutputRate = 48000;
// 48000 / 60 gives 800 frames, which is 1600 floats in the stereo blocks used below.
constexpr std::size_t BlockFrames = OutputRate / 60;
constexpr std::size_t PieceBytes = 4096;

const std::string& TenSeconds() {
    // Encoded on the first call only. Callers fetch it before their timed loops, so the encoding
    // is not measured.
    static const std::string bytes = Mp3ToneEncoder::Tone(440.0, 10.0);
    return bytes;
}

// A channel as the streaming system makes one: a source playing a streamed clip of `ring`.
Ref<AudioSource> StreamChannel(std::shared_ptr<AudioStreamBuffer> ring) {
    const Ref<GameObject> object = GameObject::Create("Channel");
    Ref<AudioSource> source = object->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->loop = true;
    // The clip shares the ring with the caller, which keeps its own pointer to write into. The
    // clip must be set before Play.
    source->clip = AudioClip::CreateStreamed("Stream", std::move(ring));
    source->Play();
    return source;
}

// The radio's path: bytes into the MP3 decoder, frames into the clip's ring, the ring mixed by the
// renderer block by block, as the decoder thread and the sound output share it.
void BM_StreamedClipThroughRenderer(benchmark::State& state) {
    const std::string& bytes = TenSeconds();
    Engine::Reset();
    auto ring = std::make_shared<AudioStreamBuffer>(2 * Mp3ToneEncoder::Rate, Mp3ToneEncoder::Rate);
    StreamChannel(ring);
    AudioRenderer renderer(OutputRate);
    std::vector<float> block(BlockFrames * 2);
    std::vector<std::int16_t> decoded;
    for (auto _ : state) {
        // Each pass decodes from a fresh decoder, while the ring, channel and renderer carry on
        // from the pass before.
        Mp3StreamDecoder decoder;
        // `at` counts bytes fed to the decoder; `written` counts single samples of `decoded`
        // already passed to the ring.
        std::size_t at = 0;
        std::size_t written = 0;
        double mixed = 0.0;
        while (at < bytes.size() || written < decoded.size()) {
            // Top the ring up to a second ahead, then mix one block.
            while (ring->AvailableFrames() < std::size_t(Mp3ToneEncoder::Rate) && at < bytes.size()) {
                // More bytes are fed only when the last batch has gone into the ring completely.
                // If a piece yields no samples, both counts are 0 and the next turn feeds another
                // piece.
                if (written == decoded.size()) {
                    decoded.clear();
                    written = 0;
                    const std::size_t piece = std::min(PieceBytes, bytes.size() - at);
                    decoder.Feed({bytes.data() + at, piece});
                    at += piece;
                    decoder.Decode(decoded);
                }
                // Write reports frames and `written` counts samples, hence the factor of two: 500
                // accepted frames move it on by 1000. What did not fit is offered again later.
                written += ring->Write(std::span<const std::int16_t>(decoded).subspan(written)) * 2;
            }
            // The loop above stops once the bytes run out, so samples left from the last batch are
            // written here.
            if (at >= bytes.size() && written < decoded.size())
                written += ring->Write(std::span<const std::int16_t>(decoded).subspan(written)) * 2;
            renderer.Render(block);
            mixed += block[0];
            if (at >= bytes.size() && ring->AvailableFrames() == 0) break;
        }
        benchmark::DoNotOptimize(mixed);
    }
    state.SetLabel("10 s of 128 kbit/s MP3");
    Engine::Reset();
}
BENCHMARK(BM_StreamedClipThroughRenderer)->Unit(benchmark::kMillisecond);

// The baseline: libmpg123 decoding the same bytes alone, and each frame mixed plainly (gain and sum).
void BM_DecodeAloneAndPlainMix(benchmark::State& state) {
    const std::string& bytes = TenSeconds();
    mpg123_init();
    std::vector<float> mix(BlockFrames * 2);
    for (auto _ : state) {
        mpg123_handle* mh = mpg123_new(nullptr, nullptr);
        mpg123_param(mh, MPG123_FLAGS, MPG123_FORCE_STEREO | MPG123_QUIET, 0.0);
        // Clears the accepted output formats so that the next call leaves just one: 16-bit stereo
        // at the encoder's rate.
        mpg123_format_none(mh);
        mpg123_format(mh, Mp3ToneEncoder::Rate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
        mpg123_open_feed(mh);
        double mixed = 0.0;
        std::size_t m = 0;
        for (std::size_t at = 0; at < bytes.size(); at += PieceBytes) {
            const std::size_t piece = std::min(PieceBytes, bytes.size() - at);
            mpg123_feed(mh, reinterpret_cast<const unsigned char*>(bytes.data() + at), piece);
            // One piece can hold several frames or none, so frames are taken until the decoder
            // returns something other than audio, such as a request for more input.
            for (;;) {
                off_t frame = 0;
                unsigned char* audio = nullptr;
                std::size_t size = 0;
                const int code = mpg123_decode_frame(mh, &frame, &audio, &size);
                // A format notice comes without audio to mix and does not mean the input is used
                // up.
                if (code == MPG123_NEW_FORMAT) continue;
                if (code != MPG123_OK) break;
                const auto* samples = reinterpret_cast<const std::int16_t*>(audio);
                for (std::size_t i = 0; i < size / 2; ++i) {
                    // Scales a 16-bit sample to the range of -1 to 1 with a gain of 0.8, so 16384
                    // adds 0.4. The index wraps at the block's end and later samples add to
                    // earlier ones, as only the cost matters.
                    mix[m] += float(samples[i]) * (0.8f / 32768.0f);
                    if (++m == mix.size()) m = 0;
                }
            }
        }
        mixed += mix[0];
        mpg123_delete(mh);
        benchmark::DoNotOptimize(mixed);
    }
    state.SetLabel("10 s of 128 kbit/s MP3");
}
BENCHMARK(BM_DecodeAloneAndPlainMix)->Unit(benchmark::kMillisecond);

// One 60 Hz frame and its block of the mix; with the radio, its component and a playing channel
// whose ring the decoder thread keeps topped up (here: the frame's share written each frame).
void Frame(benchmark::State& state, bool withRadio) {
    Engine::Reset();
    GameObject::Create("Scenery");
    std::shared_ptr<AudioStreamBuffer> ring;
    std::vector<std::int16_t> pcm;
    if (withRadio) {
        const Ref<GameObject> object = GameObject::Create("Radio");
        object->AddComponent<Orvex::Radio>()->orvexServicesAPI = "http://127.0.0.1:1";
        ring = std::make_shared<AudioStreamBuffer>(2 * Mp3ToneEncoder::Rate, Mp3ToneEncoder::Rate);
        StreamChannel(ring);
        Mp3StreamDecoder decoder;
        const std::string& bytes = TenSeconds();
        // A tenth of the ten-second tone is decoded ahead of the loop, so frame times include no
        // MP3 decoding.
        decoder.Feed({bytes.data(), bytes.size() / 10});
        decoder.Decode(pcm);
    }
    AudioRenderer renderer(OutputRate);
    std::vector<float> block(BlockFrames * 2);
    // Integer division rounds down, so one more frame is added to keep the share from falling
    // short: at 44100 Hz it would be 736 instead of 735.
    const std::size_t perFrame = Mp3ToneEncoder::Rate / 60 + 1;
    std::size_t at = 0;
    for (auto _ : state) {
        if (ring) {
            // Goes back to the start when less than a full share is left, as the subspan must lie
            // within `pcm`. The position then moves by the whole share, however much the ring
            // accepted.
            if (at + perFrame * 2 > pcm.size()) at = 0;
            ring->Write(std::span<const std::int16_t>(pcm).subspan(at, perFrame * 2));
            at += perFrame * 2;
        }
        // The scene is updated first and the block mixed after it; both count towards the frame's
        // time.
        Engine::Tick(1.0f / 60.0f);
        renderer.Render(block);
        benchmark::DoNotOptimize(block.data());
    }
    Engine::Reset();
}
void BM_FrameWithoutRadio(benchmark::State& state) {
    Frame(state, false);
}
void BM_FrameWithPlayingRadio(benchmark::State& state) {
    Frame(state, true);
}
BENCHMARK(BM_FrameWithoutRadio)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithPlayingRadio)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

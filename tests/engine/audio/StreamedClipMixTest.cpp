#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMeter.h"
#include "engine/audio/AudioRenderer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioStreamBuffer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"

namespace {

// A 44.1 kHz sine written into a streamed clip's ring as the mix drains it, mixed at 48 kHz in blocks
// of uneven sizes (the sound output asks for what the frame's time needs): the tone keeps its pitch
// and level, and a ring that runs dry is heard as silence.
TEST(StreamedClipMix, BlocksOfAnySizeKeepThePitchAndAnEmptyRingIsSilent) {
    Engine::Reset();
    auto ring = std::make_shared<AudioStreamBuffer>(88200, 44100);
    const Ref<AudioSource> source = GameObject::Create("Channel")->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->loop = true;
    source->clip = AudioClip::CreateStreamed("Stream", ring);
    source->Play();
    AudioRenderer renderer(48000);
    std::mt19937 random(5);
    std::vector<std::int16_t> tone;
    std::vector<float> mix, block;
    long long written = 0;
    while (mix.size() < 2 * 48000) {
        tone.clear();
        for (int i = 0; i < 4410; ++i, ++written) {
            const auto sample = std::int16_t(
                std::lround(16384.0 * std::sin(2.0 * std::numbers::pi * 440.0 * double(written) / 44100.0)));
            tone.push_back(sample);
            tone.push_back(sample);
        }
        ring->Write(tone);
        block.assign(std::size_t(2 * (50 + random() % 4000)), 0.0f);
        renderer.Render(block);
        mix.insert(mix.end(), block.begin(), block.end());
    }
    const std::span<const float> last(mix.data() + mix.size() - 48000, 48000);
    EXPECT_NEAR(AudioMeter::StrongestFrequency(last, 48000), 440.0, 1.0);
    EXPECT_NEAR(AudioMeter::RmsDecibels(last), -9.0, 0.5);
    // Nothing more written: the ring empties, then every block is silent.
    for (int i = 0; i < 40; ++i) {
        block.assign(2 * 4800, 0.0f);
        renderer.Render(block);
    }
    EXPECT_LT(AudioMeter::RmsDecibels(block), -90.0);
    Engine::Reset();
}

}  // namespace

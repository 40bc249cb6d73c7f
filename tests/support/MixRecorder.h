#pragma once
#include <algorithm>
#include <chrono>
#include <functional>
#include <span>
#include <thread>
#include <vector>

#include "engine/audio/AudioMeter.h"
#include "engine/audio/AudioRenderer.h"
#include "engine/runtime/Engine.h"

// Runs 60 Hz frames on the real clock and renders the mix after each, as the window's sound output
// would, keeping what it rendered: streams flow in real time, so their tests must too.
class MixRecorder {
public:
    static constexpr int Rate = 48000;
    static constexpr int BlockFrames = Rate / 60;

    // Frames and blocks for `seconds`, or until `done` holds (tested after each frame).
    void Run(double seconds, const std::function<bool()>& done = {}) {
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 1; frame <= int(seconds * 60.0); ++frame) {
            Engine::Tick(1.0f / 60.0f);
            block.assign(BlockFrames * 2, 0.0f);
            renderer.Render(block);
            mix.insert(mix.end(), block.begin(), block.end());
            if (done && done()) return;
            std::this_thread::sleep_until(start + std::chrono::microseconds(frame * 1000000 / 60));
        }
    }
    // The last `seconds` rendered.
    std::span<const float> Last(double seconds) const {
        const std::size_t samples = std::min(mix.size(), std::size_t(seconds * Rate) * 2);
        return std::span<const float>(mix).subspan(mix.size() - samples);
    }
    double LastDecibels(double seconds) const { return AudioMeter::RmsDecibels(Last(seconds)); }
    double LastFrequency(double seconds) const { return AudioMeter::StrongestFrequency(Last(seconds), Rate); }
    // Seconds from `fromSeconds` into the recording until a block is silent; -1 when none is.
    double SilentAfter(double fromSeconds) const {
        for (std::size_t at = std::size_t(fromSeconds * Rate) * 2; at + BlockFrames * 2 <= mix.size();
             at += BlockFrames * 2) {
            if (AudioMeter::RmsDecibels(std::span<const float>(mix).subspan(at, BlockFrames * 2)) < -90.0)
                return double(at / 2) / Rate - fromSeconds;
        }
        return -1.0;
    }
    double RecordedSeconds() const { return double(mix.size() / 2) / Rate; }
    void Clear() { mix.clear(); }

private:
    AudioRenderer renderer{Rate};
    std::vector<float> block;
    std::vector<float> mix;
};

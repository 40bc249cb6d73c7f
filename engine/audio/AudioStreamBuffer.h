#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The ring of a streamed clip: interleaved stereo 16-bit frames at a fixed rate, written by one
// decoder thread and read by the one thread that renders the mix. Lock-free; Write and Read never
// block. A full ring takes nothing more (the writer waits and tries again); an empty one gives nothing
// (the renderer plays silence).
class AudioStreamBuffer {
public:
    static constexpr int Channels = 2;

    AudioStreamBuffer(std::size_t capacityFrames, int frequency);
    AudioStreamBuffer(const AudioStreamBuffer&) = delete;
    AudioStreamBuffer& operator=(const AudioStreamBuffer&) = delete;

    int frequency() const { return rate; }
    std::size_t capacityFrames() const { return capacity; }

    // Writer: copies whole frames from `frames` (2 samples each) while there is room; returns how many.
    std::size_t Write(std::span<const std::int16_t> frames);
    // Reader: moves up to out.size() / 2 frames into `out`; returns how many.
    std::size_t Read(std::span<std::int16_t> out);

    std::size_t AvailableFrames() const;
    std::size_t SpaceFrames() const;

private:
    const std::size_t capacity;
    const int rate;
    std::vector<std::int16_t> samples;
    std::atomic<std::uint64_t> written{0};  // frames ever written; only the writer stores it
    std::atomic<std::uint64_t> read{0};     // frames ever read; only the reader stores it
};

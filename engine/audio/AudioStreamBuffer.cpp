/*
 * Passes interleaved stereo frames between one writing and one reading thread through a fixed
 * array, tracked by two frame counters that only grow. Their difference is the fill level, and a
 * counter modulo the capacity is a position, so full and empty differ without a spare slot. Each
 * side stores its own counter after its copy is done.
 */
#include "engine/audio/AudioStreamBuffer.h"

#include <algorithm>
#include <cstring>

AudioStreamBuffer::AudioStreamBuffer(std::size_t capacityFrames, int frequency)
    : capacity(std::max<std::size_t>(capacityFrames, 1)),
      rate(std::max(frequency, 1)),
      samples(capacity * Channels, 0) {}

std::size_t AudioStreamBuffer::Write(std::span<const std::int16_t> frames) {
    const std::uint64_t end = written.load(std::memory_order_relaxed);
    const std::uint64_t start = read.load(std::memory_order_acquire);
    const std::size_t room = capacity - static_cast<std::size_t>(end - start);
    // Division drops an incomplete trailing frame: 7 samples count as 3 frames.
    const std::size_t count = std::min(room, frames.size() / Channels);
    const std::size_t at = static_cast<std::size_t>(end % capacity);
    // A run past the array's end is split: with capacity 8, at 6 and count 5, two frames go to the
    // end and three to index 0.
    const std::size_t first = std::min(count, capacity - at);
    std::memcpy(samples.data() + at * Channels, frames.data(), first * Channels * sizeof(std::int16_t));
    std::memcpy(samples.data(), frames.data() + first * Channels,
                (count - first) * Channels * sizeof(std::int16_t));
    // Release pairs with the acquire in Read, so the samples are visible before the count covering
    // them.
    written.store(end + count, std::memory_order_release);
    return count;
}

std::size_t AudioStreamBuffer::Read(std::span<std::int16_t> out) {
    const std::uint64_t start = read.load(std::memory_order_relaxed);
    const std::uint64_t end = written.load(std::memory_order_acquire);
    const std::size_t count = std::min(static_cast<std::size_t>(end - start), out.size() / Channels);
    const std::size_t at = static_cast<std::size_t>(start % capacity);
    const std::size_t first = std::min(count, capacity - at);
    std::memcpy(out.data(), samples.data() + at * Channels, first * Channels * sizeof(std::int16_t));
    std::memcpy(out.data() + first * Channels, samples.data(),
                (count - first) * Channels * sizeof(std::int16_t));
    // Stored after the copy, because Write may reuse these slots as soon as it sees the new value.
    read.store(start + count, std::memory_order_release);
    return count;
}

std::size_t AudioStreamBuffer::AvailableFrames() const {
    return static_cast<std::size_t>(written.load(std::memory_order_acquire) -
                                    read.load(std::memory_order_acquire));
}

std::size_t AudioStreamBuffer::SpaceFrames() const {
    return capacity - AvailableFrames();
}

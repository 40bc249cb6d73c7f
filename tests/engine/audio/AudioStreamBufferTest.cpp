/*
 * Checks the ring that carries decoded stereo samples from a writer to a reader. The first test
 * steps through filling, draining and wrapping with exact counts on one thread. The second runs a
 * writer and a reader at the same time with uneven piece sizes and checks that the sequence
 * arrives whole.
 */
#include "engine/audio/AudioStreamBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <thread>
#include <vector>

namespace {

TEST(AudioStreamBuffer, AFullRingTakesNothingMoreAndAnEmptyOneGivesNothing) {
    AudioStreamBuffer ring(4, 44100);
    // Six stereo frames in twelve samples. Write and Read take spans of samples but return counts
    // of frames, so the four accepted below are eight samples.
    const std::vector<std::int16_t> six = {1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6};
    EXPECT_EQ(ring.Write(six), 4u) << "only the capacity is taken";
    EXPECT_EQ(ring.Write(six), 0u);
    std::vector<std::int16_t> out(6, 0);
    EXPECT_EQ(ring.Read(out), 3u);
    EXPECT_EQ(out, (std::vector<std::int16_t>{1, -1, 2, -2, 3, -3}));
    // Wrapping: two more go in behind the one left.
    EXPECT_EQ(ring.Write(std::span(six).subspan(8)), 2u);
    EXPECT_EQ(ring.Read(out), 3u);
    EXPECT_EQ(out, (std::vector<std::int16_t>{4, -4, 5, -5, 6, -6}));
    EXPECT_EQ(ring.Read(out), 0u) << "an empty ring gives nothing (the renderer plays silence)";
    EXPECT_EQ(ring.Write(std::span(six).subspan(0, 3)), 1u) << "half a frame is never taken";
}

// One decoder thread writes, one render thread reads, in uneven pieces across many wraps: every
// frame arrives once, in order. Run under ThreadSanitizer with the threaded tests.
TEST(AudioStreamBuffer, ConcurrentWriterAndReaderPassEveryFrameInOrder) {
    // Kept under 32767 so that each frame number and its negative fit in 16 bits.
    constexpr std::int16_t Frames = 30000;
    AudioStreamBuffer ring(97, 44100);
    std::thread writer([&] {
        std::mt19937 random(1);
        std::int16_t next = 0;
        std::vector<std::int16_t> piece;
        while (next < Frames) {
            piece.clear();
            const int count = 1 + int(random() % 60);
            for (int i = 0; i < count && next + i < Frames; ++i) {
                piece.push_back(std::int16_t(next + i));
                // The right sample is the negative of the left, so a frame put together from two
                // different ones shows up.
                piece.push_back(std::int16_t(-(next + i)));
            }
            std::size_t done = 0;
            while (done < piece.size()) {
                // Write may take just part of the piece. The count is in frames, hence the
                // doubling, and the rest is offered again once the reader has made room.
                done += ring.Write(std::span<const std::int16_t>(piece).subspan(done)) * 2;
                if (done < piece.size()) std::this_thread::yield();
            }
            next = std::int16_t(next + piece.size() / 2);
        }
    });
    std::mt19937 random(2);
    std::vector<std::int16_t> out;
    std::int16_t expected = 0;
    bool inOrder = true;
    while (expected < Frames) {
        out.assign(2 * (1 + random() % 50), 0);
        const std::size_t got = ring.Read(out);
        for (std::size_t i = 0; i < got; ++i) {
            inOrder = inOrder && out[2 * i] == expected && out[2 * i + 1] == -expected;
            ++expected;
        }
        if (got == 0) std::this_thread::yield();
    }
    // Joined before the final checks, so no write can still be under way when the ring is found
    // empty.
    writer.join();
    EXPECT_TRUE(inOrder) << "a frame was lost, repeated or torn";
    EXPECT_EQ(ring.AvailableFrames(), 0u);
}

}  // namespace

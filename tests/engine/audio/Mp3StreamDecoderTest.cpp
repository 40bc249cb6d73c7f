/*
 * Decodes an encoded 440 Hz tone and damaged variants of it, and judges the result by measured
 * pitch, level and frame count, not by exact samples. Bytes go through DecodeInPieces, which
 * alternates Feed and Decode on one decoder, and ToFloat scales the samples for AudioMeter.
 * Failure is part of the decoder's state, so a test builds a fresh decoder for each run.
 */
#include "engine/audio/Mp3StreamDecoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/audio/AudioMeter.h"
#include "tests/support/Mp3ToneEncoder.h"

namespace {

// Feeds `bytes` in pieces of `piece` bytes and decodes after each; returns the frames' samples.
std::vector<std::int16_t> DecodeInPieces(Mp3StreamDecoder& decoder, const std::string& bytes,
                                         std::size_t piece) {
    std::vector<std::int16_t> samples;
    // A failure ends the loop early. The last piece may be short: 10000 bytes in pieces of 4096 go
    // in as 4096, 4096 and 1808.
    for (std::size_t at = 0; at < bytes.size() && !decoder.Failed(); at += piece) {
        decoder.Feed({bytes.data() + at, std::min(piece, bytes.size() - at)});
        decoder.Decode(samples);
    }
    return samples;
}

std::vector<float> ToFloat(const std::vector<std::int16_t>& samples) {
    std::vector<float> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) out[i] = float(samples[i]) / 32768.0f;
    return out;
}

TEST(Mp3StreamDecoder, DecodesATonePieceByPieceToStereoFramesAtItsRate) {
    const std::string bytes = Mp3ToneEncoder::Tone(440.0, 1.0);
    ASSERT_GT(bytes.size(), 10000u);
    // One-byte pieces split the frames at all positions, while the full size leaves a single
    // Decode call to return the whole second.
    for (const std::size_t piece : {std::size_t(1), std::size_t(333), bytes.size()}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        Mp3StreamDecoder decoder;
        const std::vector<std::int16_t> samples = DecodeInPieces(decoder, bytes, piece);
        EXPECT_FALSE(decoder.Failed()) << decoder.Error();
        EXPECT_EQ(decoder.frequency(), 44100);
        // A second of audio, give or take the encoder's padding frames.
        EXPECT_NEAR(double(samples.size() / 2), 44100.0, 3000.0);
        const std::vector<float> mix = ToFloat(samples);
        EXPECT_NEAR(AudioMeter::StrongestFrequency(mix, 44100), 440.0, 2.0);
        // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2) = 0.354, which is about -9.03 dB.
        EXPECT_NEAR(AudioMeter::RmsDecibels(mix), -9.0, 1.5);  // a sine at half scale
    }
}

TEST(Mp3StreamDecoder, BrokenInputFailsWithoutPlayingIt) {
    const std::string tone = Mp3ToneEncoder::Tone(440.0, 1.0);
    std::string noise(20000, '\0');
    std::mt19937 random(3);
    for (char& c : noise) c = char(random() & 0xFF);
    std::string text;
    while (text.size() < 300000) text += "<html><body>No radio here.</body></html>\n";

    struct Case {
        std::string bytes;
        bool fails;
        std::size_t maxFrames;  // at most this many decoded
        const char* why;
    };
    // The limits count stereo frames, with 1152 per MP3 frame as slack: half the tone may give
    // 22050 + 1152 = 23202.
    const Case cases[] = {
        {text, true, 0, "a page of text is no MP3 (the search for a first frame is bounded)"},
        {tone.substr(0, tone.size() / 2 + 211), false, 44100 / 2 + 1152,
         "a frame cut short decodes what came"},
        {tone + noise, true, 44100 + 3 * 1152, "noise after good frames stops the decoding"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Mp3StreamDecoder decoder;
        const std::vector<std::int16_t> samples = DecodeInPieces(decoder, c.bytes, 4096);
        EXPECT_EQ(decoder.Failed(), c.fails) << decoder.Error();
        EXPECT_LE(samples.size() / 2, c.maxFrames);
        if (c.fails) {
            std::vector<std::int16_t> more;
            // These bytes start a good tone, so a refusal here shows that the failure lasts.
            decoder.Feed({tone.data(), 4096});
            EXPECT_EQ(decoder.Decode(more), Mp3StreamDecoder::Step::Failed);
            EXPECT_TRUE(more.empty()) << "a failed decoder decodes nothing more";
        }
    }
}

}  // namespace

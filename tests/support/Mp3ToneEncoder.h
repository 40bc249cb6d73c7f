#pragma once
#include <cstddef>
#include <memory>
#include <string>

// Encodes a sine tone (or silence) to MP3 as it goes: 44.1 kHz stereo at 128 kbit/s, no tags, so the
// bytes can be sent as an endless stream or cut anywhere. libmp3lame; for tests and benchmarks only.
class Mp3ToneEncoder {
public:
    static constexpr int Rate = 44100;
    static constexpr int FrameSamples = 1152;  // per channel, per MP3 frame
    static constexpr int BitRateKbps = 128;

    explicit Mp3ToneEncoder(double frequencyHz, double amplitude = 0.5);
    ~Mp3ToneEncoder();
    Mp3ToneEncoder(const Mp3ToneEncoder&) = delete;
    Mp3ToneEncoder& operator=(const Mp3ToneEncoder&) = delete;

    bool Ok() const;
    // The MP3 bytes of the next `samples` per channel (some may come out with a later call).
    std::string Encode(std::size_t samples, bool silent = false);
    // The bytes still held by the encoder, for a stream that ends.
    std::string Flush();
    // Seconds of audio handed to the encoder so far.
    double SecondsEncoded() const;

    // A whole tone of `seconds`, ended properly.
    static std::string Tone(double frequencyHz, double seconds, double amplitude = 0.5);

private:
    struct State;
    std::unique_ptr<State> state;
};

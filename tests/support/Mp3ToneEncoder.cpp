/*
 * Generates a sine tone and encodes it to MP3 with LAME, piece by piece or in one call. The state
 * carries the encoder and the sample position from one Encode to the next, so the pieces join into
 * one continuous stream. Flush comes last and brings out what LAME still holds back.
 */
#include "tests/support/Mp3ToneEncoder.h"

#include <lame/lame.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

struct Mp3ToneEncoder::State {
    // Null when setup failed; Ok() and the destructor rely on that.
    lame_global_flags* flags = nullptr;
    double frequency = 440.0;
    double amplitude = 0.5;
    std::uint64_t position = 0;  // samples per channel so far
    std::vector<short> pcm;
    std::vector<unsigned char> out;
    ~State() {
        if (flags) lame_close(flags);
    }
};

Mp3ToneEncoder::Mp3ToneEncoder(double frequencyHz, double amplitude) : state(std::make_unique<State>()) {
    state->frequency = frequencyHz;
    state->amplitude = amplitude;
    state->flags = lame_init();
    if (!state->flags) return;
    lame_set_in_samplerate(state->flags, Rate);
    lame_set_out_samplerate(state->flags, Rate);
    lame_set_num_channels(state->flags, 2);
    lame_set_brate(state->flags, BitRateKbps);
    lame_set_mode(state->flags, JOINT_STEREO);
    lame_set_quality(state->flags, 7);
    // Keeps LAME from putting an info frame ahead of the audio.
    lame_set_bWriteVbrTag(state->flags, 0);
    lame_set_write_id3tag_automatic(state->flags, 0);
    if (lame_init_params(state->flags) < 0) {
        // Closed and cleared here so that the destructor does not close it again.
        lame_close(state->flags);
        state->flags = nullptr;
    }
}

Mp3ToneEncoder::~Mp3ToneEncoder() = default;

bool Mp3ToneEncoder::Ok() const {
    return state->flags != nullptr;
}

// An empty result is not always a failure: LAME keeps samples back until it can complete a frame.
std::string Mp3ToneEncoder::Encode(std::size_t samples, bool silent) {
    if (!Ok() || samples == 0) return {};
    state->pcm.resize(samples * 2);
    const double step = 2.0 * std::numbers::pi * state->frequency / Rate;
    for (std::size_t i = 0; i < samples; ++i) {
        const double value =
            silent ? 0.0 : state->amplitude * std::sin(step * static_cast<double>(state->position + i));
        // A value of 0.5 becomes 16383.5 and rounds to 16384. Amplitudes above 1 would leave the
        // range of a short.
        const short sample = static_cast<short>(std::lround(value * 32767.0));
        state->pcm[2 * i] = sample;
        state->pcm[2 * i + 1] = sample;
    }
    // Silence moves the position too, so a later tone resumes at the phase it would have reached.
    state->position += samples;
    // For 1152 samples this is 1152 + 288 + 7200 = 8640 bytes.
    state->out.resize(samples + samples / 4 + 7200);  // lame's own worst-case bound
    const int bytes =
        lame_encode_buffer_interleaved(state->flags, state->pcm.data(), static_cast<int>(samples),
                                       state->out.data(), static_cast<int>(state->out.size()));
    return bytes > 0 ? std::string(reinterpret_cast<const char*>(state->out.data()),
                                   static_cast<std::size_t>(bytes))
                     : std::string();
}

std::string Mp3ToneEncoder::Flush() {
    if (!Ok()) return {};
    state->out.resize(7200);
    const int bytes = lame_encode_flush(state->flags, state->out.data(), static_cast<int>(state->out.size()));
    return bytes > 0 ? std::string(reinterpret_cast<const char*>(state->out.data()),
                                   static_cast<std::size_t>(bytes))
                     : std::string();
}

// Counts the samples given to Encode, silence included, whether or not their bytes have come out
// yet.
double Mp3ToneEncoder::SecondsEncoded() const {
    return static_cast<double>(state->position) / Rate;
}

std::string Mp3ToneEncoder::Tone(double frequencyHz, double seconds, double amplitude) {
    Mp3ToneEncoder encoder(frequencyHz, amplitude);
    std::string bytes = encoder.Encode(static_cast<std::size_t>(std::llround(seconds * Rate)));
    // Without this the end of the tone would stay inside the encoder.
    bytes += encoder.Flush();
    return bytes;
}

#pragma once
#include <cstdint>
#include <span>
#include <unordered_map>

#include "engine/scene/Ref.h"

class AudioClip;
class AudioListener;
class AudioSource;

// Mixes what the enabled audio sources play, as the scene's listener hears them, into
// interleaved stereo float frames at a fixed output rate. It needs no device: a backend queues
// its output to one, tests measure it.
// - Each source has a voice with its own cursor: it starts where the source's position is when
//   the source plays, seeks or stops, and then moves by pitch x clip rate / output rate per frame
//   (linear interpolation; a looping voice wraps, another ends at its clip's end). One-shots get
//   a voice each.
// - Gain: volume (x the one-shot's scale) x its mixer group's gain x the listener's volume x the
//   distance attenuation blended by spatialBlend (1 within minDistance, then minDistance /
//   distance, held beyond maxDistance). Pan: panStereo blended by spatialBlend with the side the
//   source is on as the listener faces (its right is +1); the pan is a balance, so a centred
//   source plays at full gain on both sides. Without a listener sources are heard flat.
// - Gains glide across one rendered block, so changes do not click.
// - Muted and paused sources render silence; a paused listener renders silence for all.
// - Mixer snapshot transitions move on by the rendered time.
class AudioRenderer {
public:
    explicit AudioRenderer(int outputRate = 48000);
    int outputRate() const { return rate; }

    // Overwrites `out` (2 x frames floats) with the next frames of the mix, clamped to [-1, 1].
    void Render(std::span<float> out);

private:
    struct Gains {
        float left = 0.0f;
        float right = 0.0f;
    };
    struct Voice {
        double cursor = 0.0;       // in clip frames
        double delayFrames = 0.0;  // output frames of silence before it starts
        std::uint32_t generation = 0;
        bool finished = false;
        bool fresh = true;  // no block rendered yet: starts at its gains instead of gliding
        Gains gains;
        std::uint64_t renderPass = 0;
    };

    Gains SourceGains(const AudioSource& source, float scale) const;
    void MixVoice(Voice& voice, const AudioClip& clip, double pitch, bool loop, Gains target,
                  std::span<float> out);

    int rate;
    std::uint64_t pass = 0;
    Ref<AudioListener> listener;
    std::unordered_map<std::int32_t, Voice> mainVoices;   // by the source's instance id
    std::unordered_map<std::uint64_t, Voice> shotVoices;  // by one-shot id
};

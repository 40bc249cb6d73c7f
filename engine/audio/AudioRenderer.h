#pragma once
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Ref.h"

class AudioClip;
class AudioListener;
class AudioSource;
class AudioStreamBuffer;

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
// - Doppler: a 3D source's pitch is multiplied by (c + vl) / (c + vs), c = 343 m/s, with vl the
//   listener's speed towards the source and vs the source's speed away from the listener, both
//   times the source's dopplerLevel and blended in by spatialBlend. Velocities are measured from
//   how far the source and the listener moved since the last block, over that block's time;
//   speeds are held below the speed of sound, so a teleport cannot stop or reverse a voice.
// - Muted and paused sources render silence; a paused listener renders silence for all.
// - Mixer snapshot transitions move on by the rendered time.
class AudioRenderer {
public:
    explicit AudioRenderer(int outputRate = 48000);
    int outputRate() const { return rate; }

    static constexpr double SpeedOfSound = 343.0;  // metres per second

    // The Doppler pitch factor for a source and listener at these places and velocities.
    static double DopplerFactor(Vector3 source, Vector3 sourceVelocity, Vector3 listener,
                                Vector3 listenerVelocity, float dopplerLevel);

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
        // A streamed voice plays between the ring frames `previous` and `next`, `cursor` of the way.
        float previous[2] = {0.0f, 0.0f};
        float next[2] = {0.0f, 0.0f};
    };
    // Where a source was at the last block, to measure its velocity.
    struct Place {
        Vector3 position;
        std::uint64_t renderPass = 0;
    };

    double DopplerOf(const AudioSource& source, Vector3 velocity) const;
    Vector3 SourceVelocity(const AudioSource& source);
    void MeasureListener();
    Gains SourceGains(const AudioSource& source, float scale) const;
    void MixVoice(Voice& voice, const AudioClip& clip, double pitch, bool loop, Gains target,
                  std::span<float> out);
    void MixStream(Voice& voice, AudioStreamBuffer& ring, double pitch, Gains target, std::span<float> out);

    int rate;
    std::uint64_t pass = 0;
    Ref<AudioListener> listener;
    Vector3 listenerPosition{};
    Vector3 listenerVelocity{};
    bool listenerPlaced = false;
    double lastBlockSeconds = 0.0;
    std::unordered_map<std::int32_t, Place> places;       // by the source's instance id
    std::unordered_map<std::int32_t, Voice> mainVoices;   // by the source's instance id
    std::unordered_map<std::uint64_t, Voice> shotVoices;  // by one-shot id
    std::vector<std::int16_t> streamFrames;               // a streamed voice's frames of one block
    std::vector<float> streamMix;  // the voice's previous and next frames, then those, as floats
};

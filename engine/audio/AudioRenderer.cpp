/*
 * Renders the mix block by block, summing a resampled voice for each playing clip into the output.
 * Render measures the listener first, then derives each source's pitch and gains once per block
 * and hands them to MixVoice or MixStream. Voices and last known places live in maps between
 * blocks, stamped with the pass number so that entries not touched in a pass are dropped at its
 * end. Velocities compare positions with the previous block, so the block length is stored only
 * after all of them are measured.
 */
#include "engine/audio/AudioRenderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioStreamBuffer.h"
#include "engine/scene/Find.h"
#include "engine/scene/Transform.h"

namespace {
// Maps 16-bit samples to floats: -32768 becomes -1 and 32767 just under 1.
constexpr float SampleScale = 1.0f / 32768.0f;

// Guards public source fields before they are clamped, because std::clamp passes NaN through and
// it would then spread into the sums.
float Finite(float value, float otherwise) {
    return std::isfinite(value) ? value : otherwise;
}

// Left and right of frame `frame` of a clip (mono on both sides; past two channels, the first two).
void FrameAt(const AudioClip& clip, long long frame, float& left, float& right) {
    // Samples are interleaved, so a frame starts at its index times the channel count. The index
    // is not checked here; MixVoice keeps it between 0 and the last frame.
    const std::size_t at = std::size_t(frame) * std::size_t(clip.channels);
    left = float(clip.pcm[at]) * SampleScale;
    right = clip.channels > 1 ? float(clip.pcm[at + 1]) * SampleScale : left;
}
}  // namespace

// The rate is a divisor throughout, so it is kept at 1 or more.
AudioRenderer::AudioRenderer(int outputRate) : rate(std::max(outputRate, 1)) {}

double AudioRenderer::DopplerFactor(Vector3 source, Vector3 sourceVelocity, Vector3 listener,
                                    Vector3 listenerVelocity, float dopplerLevel) {
    const Vector3 offset = source - listener;
    const float distance = offset.Magnitude();
    const double level = std::max(double(Finite(dopplerLevel, 0.0f)), 0.0);
    // Places closer than this have no usable direction, and dividing by the distance could blow
    // up.
    if (distance < 1e-4f || level <= 0.0) return 1.0;
    const Vector3 away = offset / distance;
    // Held below the speed of sound: at it the formula divides by zero, past it it reverses.
    const double limit = 0.95 * SpeedOfSound;
    // With finite speeds the factor stays positive, between about 1/39 and 39. For example, a
    // source nearing a still listener at 34.3 m/s has receding = -34.3, giving 343 / 308.7, or
    // about 1.11.
    const double towards = std::clamp(level * double(Vector3::Dot(listenerVelocity, away)), -limit, limit);
    const double receding = std::clamp(level * double(Vector3::Dot(sourceVelocity, away)), -limit, limit);
    return (SpeedOfSound + towards) / (SpeedOfSound + receding);
}

Vector3 AudioRenderer::SourceVelocity(const AudioSource& source) {
    const Vector3 now = source.transform()->position();
    Place& place = places[source.GetInstanceID()];
    // A speed needs a place from the pass just before. In the first pass a new entry's 0 stamp
    // would match too, and the zero block length rules it out. Calling this twice for a source in
    // one pass would give zero the second time, since the stamp is then already current.
    const bool known = place.renderPass + 1 == pass && lastBlockSeconds > 0.0;
    const Vector3 velocity = known ? (now - place.position) / float(lastBlockSeconds) : Vector3{};
    place.position = now;
    place.renderPass = pass;
    return velocity;
}

double AudioRenderer::DopplerOf(const AudioSource& source, Vector3 velocity) const {
    const float blend = std::clamp(Finite(source.spatialBlend, 0.0f), 0.0f, 1.0f);
    const AudioListener* ear = listener.Get();
    if (blend <= 0.0f || ear == nullptr) return 1.0;
    const double factor = DopplerFactor(source.transform()->position(), velocity, listenerPosition,
                                        listenerVelocity, source.dopplerLevel);
    // Blends the factor, not the speed: a factor of 1.2 at a blend of 0.5 gives 1.1.
    return 1.0 + (factor - 1.0) * double(blend);
}

AudioRenderer::Gains AudioRenderer::SourceGains(const AudioSource& source, float scale) const {
    // Zero gains still go through the mixing, so a muted voice keeps moving and is at the right
    // spot when unmuted.
    if (source.mute) return {};
    float gain = std::max(Finite(source.volume, 0.0f), 0.0f) * scale * AudioListener::volume();
    if (const AudioMixerGroup* group = source.outputAudioMixerGroup.Get())
        if (const AudioMixer* mixer = group->audioMixer.Get()) gain *= mixer->GroupGain(*group);
    float pan = std::clamp(Finite(source.panStereo, 0.0f), -1.0f, 1.0f);
    const float blend = std::clamp(Finite(source.spatialBlend, 0.0f), 0.0f, 1.0f);
    const AudioListener* ear = listener.Get();
    if (blend > 0.0f && ear != nullptr) {
        const Transform& head = *ear->transform().Get();
        const Vector3 offset = source.transform()->position() - head.position();
        const float distance = offset.Magnitude();
        const float nearest = std::max(Finite(source.minDistance, 1.0f), 1e-3f);
        // Keeping farthest at or above nearest means attenuation never exceeds 1, even when the
        // two distances are set the wrong way round.
        const float farthest = std::max(Finite(source.maxDistance, 500.0f), nearest);
        // With a minDistance of 1, a source 4 away gets 0.25; line it up with a spatialBlend of
        // 0.5 and the gain factor becomes 0.625.
        const float attenuation = distance <= nearest ? 1.0f : nearest / std::min(distance, farthest);
        const Vector3 local = head.InverseTransformDirection(offset);
        const float side = distance > 1e-4f ? std::clamp(local.x / distance, -1.0f, 1.0f) : 0.0f;
        gain *= 1.0f + (attenuation - 1.0f) * blend;
        pan += (side - pan) * blend;
    }
    // A pan of 0.5 leaves the right at full gain and halves the left.
    return {gain * std::min(1.0f, 1.0f - pan), gain * std::min(1.0f, 1.0f + pan)};
}

void AudioRenderer::MixVoice(Voice& voice, const AudioClip& clip, double pitch, bool loop, Gains target,
                             std::span<float> out) {
    // Length in frames, not samples; a clip without channels counts as empty.
    const long long length = clip.channels > 0 ? (long long)(clip.pcm.size()) / clip.channels : 0;
    const std::size_t frames = out.size() / 2;
    // A fresh voice starts at its target gains, since gliding up from zero would soften its
    // attack.
    const Gains start = voice.fresh ? target : voice.gains;
    voice.fresh = false;
    voice.gains = target;
    if (length <= 0 || voice.finished) return;
    // Clip frames per output frame: a 24000 Hz clip at pitch 1 into 48000 Hz output moves 0.5. A
    // negative pitch makes it negative.
    const double step = pitch * double(clip.frequency) / double(rate);
    std::size_t f = 0;
    // A delayed start leaves the first frames silent.
    if (voice.delayFrames > 0.0) {
        // A delay longer than the block uses it up whole: 500 frames against a block of 480 leaves
        // 20 for the next. Rounding up may take the rest slightly below zero, which ends the wait.
        const std::size_t wait = std::min(frames, std::size_t(std::ceil(voice.delayFrames)));
        voice.delayFrames -= double(wait);
        f = wait;
    }
    const double end = double(length);
    for (; f < frames; ++f) {
        double& c = voice.cursor;
        // Checked before each read, so a cursor carried over from the last block is covered too.
        // Below zero happens with negative pitch.
        if (c >= end || c < 0.0) {
            if (!loop) {
                // Stays set until the source's generation changes, so later blocks do not start
                // the clip again.
                voice.finished = true;
                return;
            }
            // fmod keeps the sign, so -0.5 in a 100-frame clip becomes 99.5 after the addition
            // below.
            c = std::fmod(c, end);
            if (c < 0.0) c += end;
        }
        // Adding the length to a tiny negative cursor can round to the length itself, so the index
        // is held to the last frame.
        const long long i = std::min((long long)(c), length - 1);
        // The last frame blends into the first when looping, which keeps the seam smooth;
        // otherwise it blends into itself.
        const long long j = i + 1 < length ? i + 1 : (loop ? 0 : i);
        const float frac = float(c - double(i));
        float l0, r0, l1, r1;
        FrameAt(clip, i, l0, r0);
        FrameAt(clip, j, l1, r1);
        // Reaches the target only at the next block's first frame, where that block's glide
        // begins, so the two join evenly.
        const float t = float(f) / float(frames);
        const float gl = start.left + (target.left - start.left) * t;
        const float gr = start.right + (target.right - start.right) * t;
        out[2 * f] += (l0 + (l1 - l0) * frac) * gl;
        out[2 * f + 1] += (r0 + (r1 - r0) * frac) * gr;
        c += step;
    }
}

void AudioRenderer::MixStream(Voice& voice, AudioStreamBuffer& ring, double pitch, Gains target,
                              std::span<float> out) {
    const std::size_t frames = out.size() / 2;
    const Gains start = voice.fresh ? target : voice.gains;
    voice.fresh = false;
    voice.gains = target;
    const double step = pitch * double(ring.frequency()) / double(rate);
    // Rejects steps that cannot be converted to unsigned fixed point, and the upper bound limits
    // how much is read and buffered per output frame.
    if (!std::isfinite(step) || step <= 0.0 || step > 64.0 || frames == 0) return;
    // Positions in 32.32 fixed point from the voice's previous frame, so the frames a block moves past
    // are counted exactly before they are read.
    constexpr double One = 4294967296.0;
    const std::uint64_t fixedStep = std::uint64_t(std::llround(step * One));
    // Held just below 1 so that the whole part starts at zero, meaning the voice's previous frame.
    const std::uint64_t first = std::uint64_t(std::clamp(voice.cursor, 0.0, 1.0 - 1.0 / One) * One);
    const std::uint64_t end = first + fixedStep * frames;
    // The whole part of the end position is the number of new frames: starting at 0.5 with a step
    // of 0.5, three output frames end at 2.0 and need 2.
    const std::size_t needed = std::size_t(end >> 32);
    streamFrames.resize(needed * 2);
    const std::size_t got = ring.Read(streamFrames);
    // The frames to interpolate between: the voice's previous and next, then the new ones (silence
    // where the ring ran dry).
    streamMix.resize((needed + 2) * 2);
    streamMix[0] = voice.previous[0];
    streamMix[1] = voice.previous[1];
    streamMix[2] = voice.next[0];
    streamMix[3] = voice.next[1];
    for (std::size_t i = 0; i < got * 2; ++i) streamMix[4 + i] = float(streamFrames[i]) * SampleScale;
    std::fill(streamMix.begin() + std::ptrdiff_t(4 + got * 2), streamMix.end(), 0.0f);
    const float* source = streamMix.data();
    const float gainStep = 1.0f / float(frames);
    std::uint64_t position = first;
    for (std::size_t f = 0; f < frames; ++f, position += fixedStep) {
        const std::size_t i = std::size_t(position >> 32) * 2;
        const float frac = float(position & 0xFFFFFFFFu) * float(1.0 / One);
        const float t = float(f) * gainStep;
        const float gl = start.left + (target.left - start.left) * t;
        const float gr = start.right + (target.right - start.right) * t;
        out[2 * f] += (source[i] + (source[i + 2] - source[i]) * frac) * gl;
        out[2 * f + 1] += (source[i + 1] + (source[i + 3] - source[i + 1]) * frac) * gr;
    }
    // Carries over the pair around the end position, so the next block continues without skipping
    // or repeating a ring frame.
    voice.previous[0] = streamMix[needed * 2];
    voice.previous[1] = streamMix[needed * 2 + 1];
    voice.next[0] = streamMix[needed * 2 + 2];
    voice.next[1] = streamMix[needed * 2 + 3];
    // Only the fraction is kept; the whole part is already spent in choosing the carried pair.
    voice.cursor = double(end & 0xFFFFFFFFu) / One;
}

void AudioRenderer::MeasureListener() {
    const AudioListener* ear = listener.Get();
    if (ear == nullptr) {
        // Forgets the old place, so a listener that appears later starts with zero velocity
        // instead of a jump from there.
        listenerPlaced = false;
        listenerVelocity = {};
        return;
    }
    const Vector3 now = ear->transform()->position();
    listenerVelocity = listenerPlaced && lastBlockSeconds > 0.0
                           ? (now - listenerPosition) / float(lastBlockSeconds)
                           : Vector3{};
    listenerPosition = now;
    listenerPlaced = true;
}

void AudioRenderer::Render(std::span<float> out) {
    std::fill(out.begin(), out.end(), 0.0f);
    // Comes before any stamping, since this pass's voices and places are recognised by the new
    // number.
    ++pass;
    const double seconds = double(out.size() / 2) / double(rate);
    if (!listener || !listener->isActiveAndEnabled()) listener = FindObjectOfType<AudioListener>();
    MeasureListener();
    // A set, so a mixer shared by several sources moves on once per block and not once per source.
    std::unordered_set<AudioMixer*> mixers;
    const bool heard = !AudioListener::pause();
    for (const Ref<AudioSource>& handle : AudioSource::Enabled()) {
        AudioSource* source = handle.Get();
        if (source == nullptr) continue;
        if (const AudioMixerGroup* group = source->outputAudioMixerGroup.Get())
            if (AudioMixer* mixer = group->audioMixer.Get()) mixers.insert(mixer);
        // The velocity is measured even for flat or silent sources, which keeps their place
        // current for when Doppler starts to matter.
        const double pitch = Finite(source->pitch, 1.0f) * DopplerOf(*source, SourceVelocity(*source));
        Voice& main = mainVoices[source->GetInstanceID()];
        // Stamped whether or not it sounds, so a paused voice keeps its cursor and resumes where
        // it stopped.
        main.renderPass = pass;
        // Takes the cursor from the source on a restart or seek, and until the voice is first
        // mixed. After that it runs at the output rate and ignores the game clock's position,
        // which moves in frame-sized steps.
        if (main.generation != source->generation || main.fresh) {
            main.generation = source->generation;
            main.finished = false;
            if (const AudioClip* clip = source->clip.Get())
                main.cursor = clip->stream ? 0.0 : source->position * double(clip->frequency);
            main.delayFrames = source->delay * double(rate);
        }
        const AudioClip* clip = source->clip.Get();
        if (heard && clip != nullptr && source->playing && !source->paused) {
            if (clip->stream)
                MixStream(main, *clip->stream, pitch, SourceGains(*source, 1.0f), out);
            else
                MixVoice(main, *clip, pitch, source->loop, SourceGains(*source, 1.0f), out);
        }
        // One-shots sound on while the main clip is paused; only the listener's pause holds them.
        for (const AudioSource::OneShot& shot : source->oneShots) {
            Voice& voice = shotVoices[shot.id];
            voice.renderPass = pass;
            if (const AudioClip* shotClip = shot.clip.Get(); heard && shotClip != nullptr)
                MixVoice(voice, *shotClip, pitch, false, SourceGains(*source, shot.volumeScale), out);
        }
    }
    // Voices of sources that are gone, stopped or disabled go with them.
    std::erase_if(mainVoices, [this](const auto& v) { return v.second.renderPass != pass; });
    std::erase_if(shotVoices, [this](const auto& v) { return v.second.renderPass != pass; });
    std::erase_if(places, [this](const auto& p) { return p.second.renderPass != pass; });
    lastBlockSeconds = seconds;
    // Follows the mixing, so this block was heard at the blend's state when it began.
    for (AudioMixer* mixer : mixers) mixer->AdvanceTransition(float(seconds));
    // Clamped only after all voices are summed, so loud voices that cancel each other are not cut
    // on the way.
    for (float& sample : out) sample = std::clamp(sample, -1.0f, 1.0f);
}

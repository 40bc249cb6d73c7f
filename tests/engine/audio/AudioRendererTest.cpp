/*
 * Plays generated sine clips through the renderer with no sound device and measures the samples
 * that come out. Level is judged by root mean square and pitch by counting sign changes, so
 * expected values follow from arithmetic. A test builds a scene of sources, listeners and mixer
 * groups, then pulls blocks from the renderer, and time moves on for the voices just as far as
 * frames are pulled. Tests that loop over cases reset the engine each time but go on using the
 * fixture's one renderer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioRenderer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Quaternion.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {
constexpr int Rate = 48000;

// Left and right of a rendered stretch.
struct Stereo {
    std::vector<float> left, right;
};

// Both bounds are frame indices into one channel. The end is cut to the vector's size, and an
// empty range gives 0 instead of dividing by zero. A full-scale sine measures 1/sqrt(2), about
// 0.707.
double Rms(const std::vector<float>& samples, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, samples.size());
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += double(samples[i]) * samples[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

// Zero counts as not negative, so silence has no crossings and a sample that lands on zero is not
// counted twice. A sine crosses twice a cycle: 440 Hz for one second gives about 880.
int ZeroCrossings(const std::vector<float>& samples) {
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if ((samples[i - 1] < 0.0f) != (samples[i] < 0.0f)) ++crossings;
    return crossings;
}

class Mixdown : public ::testing::Test {
protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }

    // A mono sine clip at `amplitude` of full scale.
    static Ref<AudioClip> Sine(float hertz, float seconds, float amplitude = 1.0f, int rate = Rate) {
        Ref<AudioClip> clip = AudioClip::Create("Sine", seconds, rate, 1);
        clip->pcm.resize(std::size_t(clip->samples));
        // The tests pick lengths that hold whole cycles, such as 440 Hz for 0.5 s, which is 220
        // cycles. The last sample then leads smoothly into the first, and a looping clip has no
        // step at its seam.
        for (std::size_t i = 0; i < clip->pcm.size(); ++i)
            clip->pcm[i] = std::int16_t(std::lround(
                32767.0 * amplitude * std::sin(2.0 * std::numbers::pi * hertz * double(i) / rate)));
        return clip;
    }
    static Ref<AudioSource> Play(Ref<AudioClip> clip, bool loop = true, Vector3 at = {}) {
        auto object = GameObject::Create("Speaker");
        object->transform()->SetPosition(at);
        auto source = object->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->clip = clip;
        source->loop = loop;
        // Callers often set volume, pitch or pan on the returned source after this. That is early
        // enough, because nothing is mixed until the test calls Render.
        source->Play();
        return source;
    }
    static Ref<AudioListener> Ear(Vector3 at = {}, float yawDegrees = 0.0f) {
        auto object = GameObject::Create("Ear");
        // The yaw turns the listener about the vertical axis; at 180 degrees its left and right
        // change places.
        object->transform()->SetPositionAndRotation(at, Quaternion::Euler(0.0f, yawDegrees, 0.0f));
        return object->AddComponent<AudioListener>();
    }
    // Renders `seconds` of the mix in blocks of 1024 frames, as a device would pull it.
    Stereo Render(double seconds) {
        Stereo out;
        std::vector<float> block(2 * 1024);
        // The last block may be shorter than the others: 0.3 s is 14400 frames, which makes
        // fourteen blocks of 1024 and one of 64.
        for (long long left = std::llround(seconds * Rate); left > 0; left -= 1024) {
            const std::size_t frames = std::size_t(std::min<long long>(left, 1024));
            // Samples are interleaved left then right, so the span holds two floats for each
            // frame.
            renderer.Render(std::span<float>(block.data(), 2 * frames));
            for (std::size_t f = 0; f < frames; ++f) {
                out.left.push_back(block[2 * f]);
                out.right.push_back(block[2 * f + 1]);
            }
        }
        return out;
    }

    // Lives for the whole test, so one Render call carries on where the last one stopped.
    AudioRenderer renderer{Rate};
};
}  // namespace

TEST_F(Mixdown, ASineAtMinusSixDecibelsHasTheExpectedRms) {
    // Decibels to amplitude is 10^(dB/20): -6 dB gives about 0.501, and a sine at that peak has an
    // RMS of about 0.354.
    const float minusSix = std::pow(10.0f, -6.0f / 20.0f);
    struct Case {
        float amplitude;
        float volume;
        float groupDecibels;
        double rms;
        const char* why;
    };
    const Case cases[] = {
        {minusSix, 1.0f, 0.0f, minusSix / std::sqrt(2.0), "a clip recorded at -6 dB"},
        {1.0f, 1.0f, -6.0f, minusSix / std::sqrt(2.0), "a full-scale clip in a group at -6 dB"},
        {1.0f, 0.25f, 0.0f, 0.25 / std::sqrt(2.0), "source volume scales linearly"},
        {1.0f, 1.0f, -80.0f, 0.0, "-80 dB is silence"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Engine::Reset();
        const Ref<AudioMixer> mixer = AudioMixer::Create("Game");
        // The parameter has the same name as the group added below, and that is how its decibels
        // reach the sound of that group.
        mixer->ExposeParameter("Sfx", c.groupDecibels);
        auto source = Play(Sine(440.0f, 1.0f, c.amplitude));
        source->volume = c.volume;
        source->outputAudioMixerGroup = mixer->AddGroup("Sfx");
        const Stereo out = Render(1.0);
        EXPECT_NEAR(Rms(out.left), c.rms, 0.002);
        EXPECT_NEAR(Rms(out.right), c.rms, 0.002) << "a centred mono source plays on both sides";
        EXPECT_NEAR(ZeroCrossings(out.left), c.rms > 0 ? 880 : 0, 2);
    }
}

TEST_F(Mixdown, PitchAndTheClipRateSetTheHeardFrequency) {
    struct Case {
        float pitch;
        int clipRate;
        int crossings;
        const char* why;
    };
    // The clip is 440 Hz and one second is rendered, so pitch 2 gives 880 Hz and 1760 crossings.
    // It lasts only 0.5 s, so most cases also run across the loop's seam. The 24 kHz clip advances
    // half a sample for each output frame.
    const Case cases[] = {
        {2.0f, Rate, 1760, "double pitch plays an octave up"},
        {0.5f, Rate, 440, "half pitch an octave down"},
        {1.0f, Rate / 2, 880, "a 24 kHz clip is resampled to the output rate"},
        {-1.0f, Rate, 880, "negative pitch plays backwards at the same frequency"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Engine::Reset();
        auto source = Play(Sine(440.0f, 0.5f, 1.0f, c.clipRate));
        source->pitch = c.pitch;
        const Stereo out = Render(1.0);
        EXPECT_NEAR(ZeroCrossings(out.left), c.crossings, 3);
        EXPECT_NEAR(Rms(out.left), 1.0 / std::sqrt(2.0), 0.01) << "the loop keeps playing at full level";
    }
}

TEST_F(Mixdown, AClipThatDoesNotLoopEndsAndALoopingOneWraps) {
    auto once = Play(Sine(1000.0f, 0.1f), false);
    Stereo out = Render(0.3);
    // 0.1 s is 4800 frames at 48 kHz, so this range is the whole clip, and the check below begins
    // just past its end.
    EXPECT_GT(Rms(out.left, 0, 4800), 0.6);
    EXPECT_EQ(Rms(out.left, 4801), 0.0) << "silent after its 0.1 s";
    once->loop = true;
    // The voice has run out by now, so Play starts the clip again from its beginning, this time
    // looping.
    once->Play();
    out = Render(0.3);
    // Frames 9600 to 14400 are the third pass through the 4800-frame clip.
    EXPECT_GT(Rms(out.left, 9600, 14400), 0.6) << "a replayed looping clip still sounds after three lengths";
    // The wrap is seamless: no sample jumps more than a 1 kHz sine's steepest step.
    float steepest = 0.0f;
    for (std::size_t i = 1; i < out.left.size(); ++i)
        steepest = std::max(steepest, std::abs(out.left[i] - out.left[i - 1]));
    // The steepest step of a full-scale 1 kHz sine is 2 * pi * 1000 / 48000, about 0.131 a frame,
    // and 5 percent is allowed on top. A sample dropped at the seam, where the wave is steepest,
    // would nearly double the step and fail.
    EXPECT_LT(steepest, float(2.0 * std::numbers::pi * 1000.0 / Rate) * 1.05f);
}

TEST_F(Mixdown, PanAndDistanceFollowTheListener) {
    struct Case {
        float panStereo;
        float spatialBlend;
        Vector3 at;
        float listenerYaw;
        double left, right;
        const char* why;
    };
    const double full = 1.0 / std::sqrt(2.0);
    // Panning lowers the far side and leaves the near side at full level. Distance gain is the
    // minimum distance over the distance, so 4 m gives a quarter, and 900 m is treated as 500 m.
    // The sources 0.5 m away lie inside the minimum distance and are not attenuated. Half blended
    // mixes the flat and the 3D gain: 0.5 * 1 + 0.5 * 0.25 = 0.625.
    const Case cases[] = {
        {-1.0f, 0.0f, {}, 0.0f, full, 0.0, "pan -1 is the left side only"},
        {0.5f, 0.0f, {}, 0.0f, full * 0.5, full, "half right halves the left"},
        {0.0f, 1.0f, {0.5f, 0.0f, 0.0f}, 0.0f, 0.0, full, "a 3D source on the listener's right"},
        {0.0f, 1.0f, {0.5f, 0.0f, 0.0f}, 180.0f, full, 0.0, "is on the left of a listener turned round"},
        {0.0f, 1.0f, {0.0f, 0.0f, 4.0f}, 0.0f, full / 4, full / 4, "four times min distance is a quarter"},
        {0.0f, 1.0f, {0.0f, 0.0f, 900.0f}, 0.0f, full / 500, full / 500, "held beyond max distance"},
        {0.0f, 0.5f, {0.0f, 0.0f, 4.0f}, 0.0f, full * 0.625, full * 0.625, "half blended, half attenuated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Engine::Reset();
        Ear({}, c.listenerYaw);
        auto source = Play(Sine(440.0f, 1.0f), true, c.at);
        source->panStereo = c.panStereo;
        source->spatialBlend = c.spatialBlend;
        const Stereo out = Render(0.5);
        EXPECT_NEAR(Rms(out.left), c.left, 0.003);
        EXPECT_NEAR(Rms(out.right), c.right, 0.003);
    }
}

TEST_F(Mixdown, GroupsMultiplyTheirPathAndSnapshotsBlendOverTime) {
    const Ref<AudioMixer> mixer = AudioMixer::Create("Game");
    mixer->AddGroup("Master");
    const auto sfx = mixer->AddGroup("Master/Sfx");
    mixer->AddGroup("Master/SfxExtra");
    mixer->ExposeParameter("Master", -6.0f);
    mixer->ExposeParameter("Sfx", -6.0f);
    mixer->ExposeParameter("SfxExtra", -80.0f);
    // The snapshot names Master alone, so Sfx keeps its -6 dB through the transition and the sum
    // ends at -32 dB.
    mixer->AddSnapshot("Quiet", {{"Master", -26.0f}});
    auto source = Play(Sine(440.0f, 1.0f));
    source->outputAudioMixerGroup = sfx;
    // Decibels add along the group's path: -6 for Master and -6 for Sfx make -12 dB, an amplitude
    // of about 0.251.
    const double quarter = std::pow(10.0, -12.0 / 20.0) / std::sqrt(2.0);
    EXPECT_NEAR(Rms(Render(0.2).left), quarter, 0.002)
        << "Master and Sfx at -6 dB each; SfxExtra is not above Sfx";

    ASSERT_TRUE(mixer->TransitionToSnapshot("Quiet", 1.0f));
    float master = 0.0f;
    ASSERT_TRUE(mixer->GetFloat("Master", master));
    EXPECT_EQ(master, -26.0f) << "the value reads back at once";
    const Stereo blend = Render(1.0);
    // The middle window, 21600 to 26400, is centred on frame 24000, halfway through the one-second
    // blend. Master then stands at -16 dB, midway from -6 to -26, and Sfx brings the sum to -22
    // dB. The blend therefore runs evenly in decibels, not in amplitude.
    const double first = Rms(blend.left, 0, 4800), middle = Rms(blend.left, 21600, 26400);
    // By now the full second of the transition has been rendered, so this stretch is at the final
    // level throughout.
    const double last = Rms(Render(0.2).left);
    EXPECT_GT(first, middle);
    EXPECT_NEAR(middle, std::pow(10.0, -22.0 / 20.0) / std::sqrt(2.0), 0.004)
        << "half way is -16 dB at Master";
    EXPECT_NEAR(last, std::pow(10.0, -32.0 / 20.0) / std::sqrt(2.0), 0.001);

    mixer->SetFloat("Sfx", -80.0f);
    const Stereo muted = Render(0.2);
    // A gain change is spread over a block to avoid a click, so the first 1024 frames are left out
    // and the rest must be exactly zero.
    EXPECT_EQ(Rms(muted.left, 1024), 0.0) << "silent after one block's glide";
}

TEST_F(Mixdown, PausingStoppingAndSeekingMoveTheVoice) {
    auto source = Play(Sine(440.0f, 1.0f), false);
    // The checks that follow depend on how much of the one-second clip is used up: this plays 0.25
    // s, the pause should use none, and the next stretch plays 0.7 s.
    Render(0.25);
    source->Pause();
    EXPECT_EQ(Rms(Render(0.1).left), 0.0) << "paused";
    source->UnPause();
    EXPECT_GT(Rms(Render(0.7).left), 0.6) << "resumes where it paused";
    // After 0.95 s just 0.05 s of the clip is left, which is 2400 frames. The check starts at
    // frame 2880, or 60 ms, to be past it.
    EXPECT_EQ(Rms(Render(0.1).left, 48 * 60), 0.0) << "a second of clip heard in all, then silence";

    source->Play();
    // Seeking to 0.9 s leaves 0.1 s, or 4800 frames. The two ranges below stop short of that point
    // and start just after it.
    source->SetTime(0.9f);
    const Stereo seeked = Render(0.2);
    EXPECT_GT(Rms(seeked.left, 0, 4000), 0.6);
    EXPECT_EQ(Rms(seeked.left, 4900), 0.0) << "a seek to 0.9 s leaves a tenth of a second";

    // Starts the one-second clip afresh. Only 0.1 s is rendered while muted, so plenty is left,
    // and the silence in the next check comes from the listener's pause and not from the clip's
    // end.
    source->Play();
    source->mute = true;
    EXPECT_EQ(Rms(Render(0.1).left, 1024), 0.0) << "muted, after one block's glide";
    source->mute = false;
    AudioListener::SetPause(true);
    EXPECT_EQ(Rms(Render(0.1).left), 0.0) << "the listener paused";
    // The pause is a static switch and not part of one listener, so it is turned off again before
    // the source is stopped; otherwise the next silence would prove nothing.
    AudioListener::SetPause(false);
    source->Stop();
    EXPECT_EQ(Rms(Render(0.1).left), 0.0) << "stopped";
    Object::DestroyImmediate(source->gameObject());
    EXPECT_EQ(Rms(Render(0.1).left), 0.0) << "destroyed";
}

TEST_F(Mixdown, OneShotsPlayOverTheMainClipAtTheirScale) {
    // The main clip is silent and outlasts the render, so whatever is heard comes from the
    // one-shot.
    auto source = Play(AudioClip::Create("Silence", 2.0f), false);
    source->volume = 0.5f;
    source->PlayOneShot(Sine(440.0f, 0.2f), 0.5f);
    const Stereo out = Render(0.4);
    // 0.5 volume times 0.5 scale is a gain of 0.25. The one-shot lasts 0.2 s, or 9600 frames, so
    // the level is measured up to 9000 and silence is expected from 9700.
    EXPECT_NEAR(Rms(out.left, 0, 9000), 0.25 / std::sqrt(2.0), 0.003)
        << "the source's volume times the scale";
    EXPECT_EQ(Rms(out.left, 9700), 0.0) << "ends with its clip";
}

// A 1 kHz source passes a listener 5 m away at 30 m/s (or the listener passes the source): the
// pitch heard as it comes and as it goes is the Doppler formula's, (c + vl) / (c + vs).
TEST_F(Mixdown, APassingSourceIsHeardAtTheDopplerPitch) {
    struct Case {
        float dopplerLevel;
        bool listenerMoves;
        const char* why;
    };
    const Case cases[] = {
        {1.0f, false, "a source driving past"},
        {0.5f, false, "half the Doppler level halves the speeds"},
        {1.0f, true, "a listener driving past a standing source"},
        {0.0f, false, "no Doppler at level 0"},
    };
    // The mover advances 0.3 m for each block of 480 frames, which is 30 m/s in rendered time.
    constexpr double Speed = 30.0, Hertz = 1000.0, Block = 0.01;
    constexpr std::size_t BlockFrames = std::size_t(Rate * Block);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Engine::Reset();
        const Ref<AudioListener> ear = Ear();
        auto source = Play(Sine(float(Hertz), 1.0f), true, {-60.0f, 0.0f, 5.0f});
        source->spatialBlend = 1.0f;
        source->minDistance = 100.0f;  // one level all along: only the pitch changes
        source->dopplerLevel = c.dopplerLevel;
        Transform& mover = c.listenerMoves ? *ear->transform().Get() : *source->transform().Get();
        // The source starts at x = -60 by default. For the moving listener the source stands at
        // the origin's side, 5 m off the path, and the listener starts at +60 and drives towards
        // -x.
        if (c.listenerMoves) {
            source->transform()->SetPosition({0.0f, 0.0f, 5.0f});
            ear->transform()->SetPosition({60.0f, 0.0f, 0.0f});
        }
        const double direction = c.listenerMoves ? -1.0 : 1.0;
        std::vector<float> heard;
        std::vector<float> block(2 * BlockFrames);
        // 400 blocks make 4 s and 120 m of travel, enough to pass from one side to the other.
        for (int b = 0; b < 400; ++b) {
            renderer.Render(std::span<float>(block));
            for (std::size_t f = 0; f < BlockFrames; ++f) heard.push_back(block[2 * f]);
            // The move comes after the block is rendered, so a block can know only the motion made
            // before it. Speed is constant, so that delay does not change the pitch.
            mover.SetPosition(mover.position() + Vector3(float(direction * Speed * Block), 0.0f, 0.0f));
        }
        // The pitch over 0.2 s windows on the way in and on the way out, against the formula at the
        // window's middle (the block's pitch uses the last block's motion, which is the same here).
        for (const double start : {0.3, 3.4}) {
            const std::size_t from = std::size_t(start * Rate), to = from + std::size_t(0.2 * Rate);
            const std::vector<float> window(heard.begin() + long(from), heard.begin() + long(to));
            // A cycle has two crossings, so 400 crossings in 0.2 s mean 1000 Hz. One crossing more
            // or less shifts the result by 2.5 Hz, inside the 6 Hz allowed below.
            const double measured = ZeroCrossings(window) / (2.0 * 0.2);
            // The mover's x at the window's middle; it starts at -60 (source) or +60 (listener).
            const double moved = Speed * (start + 0.1);
            const double x = c.listenerMoves ? 60.0 - moved : -60.0 + moved;
            const double relative = c.listenerMoves ? -x : x;  // the source's x seen from the listener
            // Only the part of the speed along the line between the two shifts the pitch, and 25
            // is the square of the 5 m offset. For the source at 0.3 s, x is -48 and the cosine
            // about -0.995, so the expected pitch is 343000 / (343 - 29.8), about 1095 Hz. In the
            // window from 3.4 s, x is 45 and it falls to about 920 Hz.
            const double cosine = relative / std::sqrt(relative * relative + 25.0);
            const double v = Speed * c.dopplerLevel;
            const double expected = c.listenerMoves
                                        ? Hertz * (343.0 - v * cosine) / 343.0   // listener heads -x
                                        : Hertz * 343.0 / (343.0 + v * cosine);  // source heads +x
            EXPECT_NEAR(measured, expected, 0.006 * Hertz) << "window from " << start << " s";
        }
    }
}

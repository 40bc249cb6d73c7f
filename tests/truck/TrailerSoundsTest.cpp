/*
 * Checks when the trailer's sounds start, stop, fade and repeat, by writing speed, brake and timer
 * values and stepping frames. CoupleWithSound builds truck, trailer and sound object, starts the
 * engine and couples, and the tests here begin with it. Results are read from the audio sources,
 * from the number of one-shot clones alive, from the controller's timers and, in the last test,
 * from rendered samples. Time is counted in frames of 1/60 s, so the expected frame numbers are
 * seconds times 60 with a small allowance for rounding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioRenderer.h"
#include "engine/core/Random.h"
#include "tests/truck/TrailerFixture.h"

namespace Orvex {
namespace {

// A mono tone of the given length at 48 kHz, so the mix has something to hear.
Ref<AudioClip> Tone(const std::string& name, float seconds) {
    // The tone is a square wave: 50 samples low, then 50 high, a period of 100 samples or 480 Hz.
    // A clip of 0.25 s holds 12000 samples.
    Ref<AudioClip> clip = AudioClip::Create(name, seconds, 48000, 1);
    clip->pcm.resize(std::size_t(clip->samples));
    for (std::size_t i = 0; i < clip->pcm.size(); ++i) clip->pcm[i] = (i / 50) % 2 ? 8000 : -8000;
    return clip;
}

class TrailerSoundsTest : public TrailerTest {
protected:
    Ref<TrailerAudio> audio;
    Ref<AudioSource> chain, swing, legs, connect, connectAir;

    // The trailer's sound object as the template gives it.
    void BuildAudio() {
        Ref<GameObject> sound = GameObject::Create("Sound", trailer->transform());
        // Inactive while the sources and clips are added, so TrailerAudio finds its children
        // complete when the object is switched on.
        sound->SetActive(false);
        auto source = [&](const char* name, bool loop) {
            Ref<AudioSource> s = GameObject::Create(name, sound->transform())->AddComponent<AudioSource>();
            // Otherwise activating the sound object could start the source, and isPlaying would
            // say nothing about the trailer's own triggers.
            s->playOnAwake = false;
            s->loop = loop;
            s->clip = Tone(name, 1.0f);
            return s;
        };
        chain = source("Chain", true);
        swing = source("Swing", true);
        // Replaces the tone given by the helper, with no samples written, so the energy measured
        // above 50 km/h has to come from the chain.
        swing->clip = AudioClip::Create("Swing", 1.0f);  // heard in no mix below
        legs = source("Legs", false);
        connect = source("Connect", false);
        connectAir = source("ConnectAir", false);
        // The name matters: one-shots are clones of this object, and OneShotsAlive counts children
        // called "BrakeTemplate(Clone)". The template itself does not match.
        Ref<GameObject> brake = GameObject::Create("BrakeTemplate", sound->transform());
        brake->AddComponent<AudioSource>()->playOnAwake = false;
        brake->SetActive(false);
        audio = sound->AddComponent<TrailerAudio>();
        audio->_bounce = {Tone("Bounce", 0.2f)};
        audio->_bounceMid = {Tone("BounceMid", 0.2f)};
        audio->_brakePressed = {Tone("Puff", 0.2f)};
        sound->SetActive(true);
        tc->trailerAudio = audio;
        Frames(1);
    }

    int OneShotsAlive() const {
        int count = 0;
        for (int i = 0; i < audio->transform()->childCount(); ++i)
            count += audio->transform()->GetChild(i)->gameObject()->name() == "BrakeTemplate(Clone)";
        return count;
    }

    // The order is fixed: the trailer needs the fifth wheel, the sound object needs the trailer
    // and its controller, and coupling comes last so that its event sounds have sources to play
    // on.
    void CoupleWithSound() {
        BuildTruck();
        BuildTrailer();
        BuildAudio();
        EngineAndGear(true, 0);
        Couple();
    }
};

TEST_F(TrailerSoundsTest, StartFindsTheSourcesAndCouplingPlaysTheEventSounds) {
    CoupleWithSound();
    // BuildAudio does not assign this field, so a match shows that the component found the source
    // itself.
    EXPECT_EQ(audio->chain, chain);
    EXPECT_EQ(audio->brakeTemplate->name(), "BrakeTemplate");
    EXPECT_FLOAT_EQ(chain->volume, 0.7f);
    EXPECT_TRUE(connect->isPlaying());
    EXPECT_TRUE(legs->isPlaying());
    EXPECT_FALSE(connectAir->isPlaying());
    for (int i = 0; i < 600 && tc->raiseLegs; ++i) Frames(1);
    EXPECT_TRUE(connectAir->isPlaying()) << "the air lines hiss once the legs are up";
    // Silenced first, so that a playing source after the disconnect proves a fresh start and not
    // the tail of the raising sound.
    legs->Stop();
    tc->UserDisconnect();
    EXPECT_TRUE(legs->isPlaying());
}

TEST_F(TrailerSoundsTest, PlayOneTimeNeedsAnAudibleVolumeAndCleansUp) {
    CoupleWithSound();
    const Ref<AudioClip> clip = Tone("Shot", 0.25f);
    audio->PlayOneTime(clip, 0.005f);
    EXPECT_EQ(OneShotsAlive(), 0);
    audio->PlayOneTime({}, 1.0f);
    EXPECT_EQ(OneShotsAlive(), 0);
    audio->PlayOneTime(clip, 0.4f);
    ASSERT_EQ(OneShotsAlive(), 1);
    const Ref<AudioSource> shot =
        audio->transform()->Find("BrakeTemplate(Clone)")->GetComponent<AudioSource>();
    EXPECT_TRUE(shot->isPlaying());
    EXPECT_FLOAT_EQ(shot->volume, 0.4f);
    EXPECT_EQ(shot->clip, clip);
    // The clip lasts 0.25 s, or 15 frames. After 10 frames the shot must still exist; after 20 it
    // must be gone.
    Frames(10);
    EXPECT_EQ(OneShotsAlive(), 1);
    Frames(10);  // past the clip's length
    EXPECT_EQ(OneShotsAlive(), 0);
}

TEST_F(TrailerSoundsTest, ChainAndSwingStartAboveTheirSpeedsAndFadeIn) {
    CoupleWithSound();
    struct Step {
        float kph;
        bool chainPlays, swingPlays;
        float chainVolume;  // after the frame; negative: not checked
    };
    // Both limits are exclusive: 30.0 and 50.0 do not start a sound, 30.5 and 50.5 do. Chain
    // volume rises linearly to 0.7 between them, so 40 km/h gives (40 - 30) / 20 * 0.7 = 0.35. The
    // last row checks that both stop again.
    const Step steps[] = {
        {30.0f, false, false, -1.0f}, {30.5f, true, false, -1.0f}, {40.0f, true, false, 0.35f},
        {50.0f, true, false, 0.7f},   {50.5f, true, true, 0.7f},   {29.0f, false, false, -1.0f},
    };
    Frames(5);  // past the coupled delay
    for (const Step& s : steps) {
        SCOPED_TRACE(s.kph);
        controller->speedInKphValue = s.kph;
        Frames(1);
        EXPECT_EQ(chain->isPlaying(), s.chainPlays);
        EXPECT_EQ(swing->isPlaying(), s.swingPlays);
        if (s.chainVolume >= 0.0f) {
            EXPECT_NEAR(chain->volume, s.chainVolume, 1e-5f);
        }
    }
}

TEST_F(TrailerSoundsTest, BouncesComeFirstAfterTenSecondsThenEveryTwoToFourteen) {
    CoupleWithSound();
    // At 0.01 s these clips are shorter than a frame, so one bounce is over well before the next
    // is due.
    audio->_bounce = {Tone("Bounce", 0.01f)};
    audio->_bounceMid = {Tone("BounceMid", 0.01f)};
    Random::InitState(1234);
    controller->speedInKphValue = 61.0f;
    std::vector<int> playFrames;
    // Two minutes are enough even with the longest waits: a first bounce near frame 604 and then
    // gaps of 840 frames give eight bounces, and five are required.
    for (int frame = 0; frame < 60 * 120; ++frame) {
        // Set again before each frame to keep wheel bumps out, leaving the timed bounces as the
        // thing measured.
        tc->bounceBumpPlaying = true;
        Frames(1);
        // A zero timer is taken as a bounce below, but before the coupled work begins it can be
        // zero just because it has not started counting.
        if (frame < 10) continue;  // the coupled work has not started
        if (tc->lastBouncePlayTime == 0.0f) {
            playFrames.push_back(frame);
            EXPECT_GE(tc->nextBouncePlay, 2.0f);
            EXPECT_LE(tc->nextBouncePlay, 14.0f);
            EXPECT_EQ(tc->nextBouncePlay, std::floor(tc->nextBouncePlay));
        }
    }
    ASSERT_GE(playFrames.size(), 5u);
    // The first after 10 s of driving above 60 (the coupled work starts after 0.06 s).
    EXPECT_NEAR(playFrames[0], 10 * 60 + 4, 2);
    for (std::size_t i = 1; i < playFrames.size(); ++i) {
        const int gap = playFrames[i] - playFrames[i - 1];
        EXPECT_GE(gap, 2 * 60 - 1);
        EXPECT_LE(gap, 14 * 60 + 1);
    }
}

TEST_F(TrailerSoundsTest, WheelBumpsNeedFiveKphAndPauseHalfASecond) {
    CoupleWithSound();
    struct Case {
        float kph;
        bool bumps;
    };
    // The limit is inclusive, as 5.0 bumps and 4.9 does not. The bumping case must stay last,
    // because the check after the loop relies on its bump still being in progress.
    for (const Case& c : {Case{4.9f, false}, Case{5.0f, true}}) {
        SCOPED_TRACE(c.kph);
        controller->speedInKphValue = 0.0f;
        Frames(40);  // earlier shots end
        controller->speedInKphValue = c.kph;
        tc->bumpBouncePlayed = 0.0f;
        const int before = OneShotsAlive();
        tc->bounceBumpPlaying = false;
        tc->lastDownforce = -1e6f;  // every wheel now reads as a big jump
        Frames(1);
        EXPECT_EQ(tc->bounceBumpPlaying, c.bumps);
        EXPECT_EQ(OneShotsAlive() - before, c.bumps ? 1 : 0);
    }
    // While a bump plays, no other is looked for during 0.5 s.
    tc->lastDownforce = -1e6f;
    // 29 frames are 0.48 s, just inside the pause. The planted downforce surviving unchanged shows
    // that the wheels were not read in that time.
    Frames(29);
    EXPECT_TRUE(tc->bounceBumpPlaying);
    EXPECT_FLOAT_EQ(tc->lastDownforce, -1e6f);
}

TEST_F(TrailerSoundsTest, BrakePuffsFiveQuickThenALongerPause) {
    CoupleWithSound();
    controller->speedInKphValue = 40.0f;
    Frames(5);
    controller->brake = 1.0f;
    std::vector<int> puffs;
    float lastCount = tc->brakePlayCount;
    for (int frame = 0; frame < 60 * 12; ++frame) {
        Frames(1);
        // Compares for any change, so a counter that falls back to a lower value is noticed as
        // well as one that goes up.
        if (tc->brakePlayCount != lastCount) puffs.push_back(frame);
        lastCount = tc->brakePlayCount;
    }
    ASSERT_GE(puffs.size(), 8u);
    // 0.5 s to the first (the wait is passed, not reached), then 0.6 s apart, 1.8 s after six.
    EXPECT_NEAR(puffs[0], 30, 1);
    // Passing a wait takes one frame more than reaching it: 0.6 s is 36 frames, so 37, and 1.8 s
    // is 108, so 109. Five short gaps mean six puffs before the long pause. The eighth puff falls
    // near frame 30 + 5 * 37 + 109 + 37 = 361, well within the 720 run.
    for (std::size_t i = 1; i < 6; ++i) EXPECT_NEAR(puffs[i] - puffs[i - 1], 37, 1) << i;
    EXPECT_NEAR(puffs[6] - puffs[5], 109, 1);
    EXPECT_NEAR(puffs[7] - puffs[6], 37, 1);
}

TEST_F(TrailerSoundsTest, TheMixHasTheChainOnlyAboveThirty) {
    CoupleWithSound();
    AudioRenderer mixer(48000);
    // Two channels of 48000 / 60 = 800 samples, so one rendered block covers the same time as one
    // frame.
    std::vector<float> block(2 * 800);  // one frame at 60 Hz
    bool heard = false;
    for (int frame = 0; frame < 60 * 4; ++frame) {
        const float kph = float(frame) * 0.25f;  // 0 .. 60 km/h
        controller->speedInKphValue = kph;
        tc->bounceBumpPlaying = true;  // no wheel bumps in this mix
        Frames(1);
        // Coupling started these one-shots, and their tones would otherwise add energy at speeds
        // where silence is expected.
        for (const Ref<AudioSource>& event : {connect, legs, connectAir}) event->Stop();
        mixer.Render(block);
        double energy = 0.0;
        for (float v : block) energy += double(v) * v;
        // Speed rises by 0.25 km/h a frame, so 30.25 falls between the two branches and is left
        // unchecked. Below the limit an exact zero is right, because a sum of squares is zero just
        // when all samples are.
        if (kph <= 30.0f) {
            EXPECT_EQ(energy, 0.0) << kph << " km/h";
        } else if (kph >= 30.5f) {
            EXPECT_GT(energy, 0.0) << kph << " km/h";
        }
        heard |= energy > 0.0;
    }
    EXPECT_TRUE(heard);
}

}  // namespace
}  // namespace Orvex

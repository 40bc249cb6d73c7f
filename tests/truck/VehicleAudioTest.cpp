/*
 * Drives a truck's sound component with hand-set controller values and checks the levels, pitches
 * and play states it produces. BuildAudio assembles the sound object and fires the spawn event
 * that binds it, so each test calls it first. After that a test either writes the controller and
 * calls Tick with a chosen time step, or calls one of the component's processing functions
 * directly. Results are read from three places: the component's own levels, its audio sources and
 * the exposed mixer parameters. Time steps are picked so that blends either finish in one tick or
 * stop at a value that can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioRenderer.h"
#include "engine/core/Random.h"
#include "tests/truck/TrailerFixture.h"

namespace Orvex {
namespace {

// A mono square wave that flips every 50 samples, so one period is 100 samples, or 480 Hz at
// 48000. Its level is constant, which gives a steady loudness when rendered.
Ref<AudioClip> Tone(const std::string& name, float seconds) {
    Ref<AudioClip> clip = AudioClip::Create(name, seconds, 48000, 1);
    clip->pcm.resize(std::size_t(clip->samples));
    for (std::size_t i = 0; i < clip->pcm.size(); ++i) clip->pcm[i] = (i / 50) % 2 ? 8000 : -8000;
    return clip;
}

// The truck held still with a sound object built like a model's sound template: a template source,
// the found extras, one engine sound type of two bands with a linear curve, turbo and engine brake,
// tyre-noise bands and the game's mixer with its exposed groups.
class VehicleAudioTest : public TrailerTest {
protected:
    // These three stay empty until BuildAudio fills them.
    Ref<AudioMixer> mixer;
    Ref<GameObject> soundObject;
    Ref<VehicleAudio> audio;

    // The path is relative to the sound object. Gives an empty reference when the child does not
    // exist, so a test can check for presence with the same call.
    Ref<AudioSource> Source(const char* path) {
        const Ref<Transform> t = soundObject->transform()->Find(path);
        return t ? t->GetComponent<AudioSource>() : Ref<AudioSource>();
    }

    // With bind false everything is built but the spawn event is not fired, so a test can add more
    // listeners and fire it itself.
    void BuildAudio(bool bind = true) {
        BuildTruck();
        mixer = AudioMixer::Create("GameMixer");
        mixer->AddGroup("Master");
        mixer->AddGroup("Master/Vehicle");
        // Each group is exposed under its short name, not its path, and starts at 0 dB. Mixer()
        // reads the levels back by these names.
        for (const char* name : {"Unload", "Load", "Exhaust", "NoFuel", "Other"}) {
            mixer->AddGroup(std::string("Master/Vehicle/") + name);
            mixer->ExposeParameter(name, 0.0f);
        }
        mixer->AddGroup("Master/Trailer/TrailerSfx");
        mixer->ExposeParameter("TrailerSfx", 0.0f);

        soundObject = GameObject::Create("Sound", truck->transform());
        // Kept inactive while it is being filled, so the component becomes active only once its
        // clips, bands and mixer are all in place.
        soundObject->SetActive(false);
        Ref<GameObject> clipTemplate = GameObject::Create("AudioClipTemplate", soundObject->transform());
        clipTemplate->AddComponent<AudioSource>()->playOnAwake = false;
        clipTemplate->SetActive(false);
        Ref<GameObject> extras = GameObject::Create("Extras", soundObject->transform());
        for (const char* name : {"GearAir", "BrakeAir", "Dryer", "RandomAir", "Brake"})
            GameObject::Create(name, extras->transform())->AddComponent<AudioSource>()->playOnAwake = false;

        audio = soundObject->AddComponent<VehicleAudio>();
        audio->mixer = mixer;
        VehicleAudio::Engine& e = audio->engine;
        VehicleAudio::Engine::Sound load;
        load.type = VehicleAudio::Engine::Type::Load;
        load.mixerGroup = mixer->FindMatchingGroups("Master/Vehicle/Load").front();
        load.pitchMultiplier = 1.0f;
        // The two bands overlap on purpose. Their ranges of 500 to 1200 and 1000 to 2000 rpm are
        // widened by 15 percent at each end when played, giving 425 to 1380 and 850 to 2300, so
        // both sound at 1100 rpm.
        load.data = {{{}, Tone("Low", 1.0f), 0.0f, 800, 500, 1200, 0.8f, 0.0f},
                     {{}, Tone("High", 1.0f), 2.0f, 1500, 1000, 2000, 1.0f, 0.0f}};
        e.sounds = {load};
        VehicleAudio::Engine::Curve linear;
        // An identity curve for gears 0 to 4: the rpm that picks the bands is then the engine's
        // own rpm, which keeps the expected values simple.
        linear.curve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        linear.gears = {0, 1, 2, 3, 4};
        e.curves = {linear};
        e.turbo.clip = Tone("Turbo", 1.0f);
        e.turbo.maxVolume = 0.8f;
        e.engineBrake.clip = Tone("EngineBrake", 1.0f);
        e.engineBrake.maxVolume = 1.0f;
        e.engineStart = Tone("Start", 1.0f);
        e.engineStop = Tone("Stop", 1.0f);
        e.retarder = Tone("Retarder", 1.0f);
        audio->extras.brakeAirClips = {Tone("BrakeAir", 0.5f)};
        audio->extras.dryerClips = {Tone("Dryer", 0.5f)};
        audio->extras.randomAirClips = {Tone("RandomAir", 0.5f)};
        // Speed bands in km/h that touch at 30 and 60. Playback widens the inner edges by 30
        // percent, so the first reaches 39 and the second starts at 21.
        audio->wheels.tireNoises = {{{}, Tone("Tyre1", 1.0f), 0, 30},
                                    {{}, Tone("Tyre2", 1.0f), 30, 60},
                                    {{}, Tone("Tyre3", 1.0f), 60, 90}};
        soundObject->SetActive(true);
        controller->vehicleAudio = audio;
        // The controller must already point at this component here, since the event is what binds
        // the two.
        if (bind) manager->onPlayerSpawnBefore.Invoke();
    }

    // The engine running in this state; the levels the tick then blends from.
    void Telemetry(int gear, float rpm, float throttle, float brake, float load, bool shifting) {
        // Speed, cab, window and retarder are left alone: a test sets those itself, and they carry
        // over from one call to the next.
        controller->engineWorking = 1;
        controller->engineStarting = 0;
        controller->gear = gear;
        controller->rpm = rpm;
        controller->throttle = throttle;
        controller->brake = brake;
        controller->engineLoad = load;
        controller->isGearChanging = shifting;
    }

    // A name that was not exposed fails the test and reads as 0.
    float Mixer(const char* name) const {
        float value = 0.0f;
        EXPECT_TRUE(mixer->GetFloat(name, value)) << name;
        return value;
    }
};

TEST_F(VehicleAudioTest, BindingClonesTheTemplateSourcesUnderTheirChildren) {
    BuildAudio();
    ASSERT_TRUE(audio->bound());
    EXPECT_EQ(audio->truck, controller);
    // Child names count from 1 while the lists count from 0, so Load/1 is data[0] and TireNoise/3
    // is tireNoises[2].
    const Ref<AudioSource> low = Source("Engine/Load/1");
    const Ref<AudioSource> high = Source("Engine/Load/2");
    ASSERT_TRUE(low && high);
    EXPECT_EQ(low->clip->name(), "Low");
    EXPECT_EQ(high->outputAudioMixerGroup, audio->engine.sounds[0].mixerGroup);
    EXPECT_TRUE(low->loop);
    EXPECT_TRUE(audio->engine.turbo.isActive);
    EXPECT_EQ(audio->engine.turbo.source->outputAudioMixerGroup->name(), "Master/Vehicle/Other")
        << "what the template leaves unrouted goes to the vehicle's groups";
    EXPECT_EQ(Source("Engine/Turbo"), audio->engine.turbo.source);
    EXPECT_TRUE(Source("Engine/EngineStartStop"));
    EXPECT_TRUE(Source("Engine/Retarder")->loop);
    // The extras are the children that already stood under Extras, matched by name; Brake ends up
    // as brakeDisk.
    EXPECT_EQ(audio->extras.brakeAir, Source("Extras/BrakeAir"));
    EXPECT_EQ(audio->extras.brakeDisk, Source("Extras/Brake"));
    EXPECT_EQ(Source("Other/TireNoise/3"), audio->wheels.tireNoises[2].audioSource);
    // One record for each wheel of the vehicle.
    EXPECT_EQ(audio->m_audioData.size(), vehicle->wheelStates().size());
}

TEST_F(VehicleAudioTest, StateTableTargets) {
    BuildAudio();
    // No target in the table equals -7, so a level that still reads U was really left alone and
    // did not just happen to land there.
    constexpr float U = -7.0f;  // unchanged levels keep this
    struct Row {
        const char* state;
        bool shifting;
        int gear;
        float throttle, brake, load, rpm;
        bool idleDrop;
        float unload, loadLevel, exhaust, coasting, turbo;
    };
    // One tick of a whole second reaches every target (every rate is 1 or more). Not shifting, the
    // coasting step follows the table: in neutral or under throttle it cuts the coasting layer out.
    const Row rows[] = {
        {"shifting, neutral", true, 0, 0.5f, 0.0f, 0.0f, 1000.0f, false, U, U, U, U, 0.0f},
        {"shifting, throttle", true, 2, 0.5f, 0.0f, 0.0f, 1000.0f, false, 0.0f, -20.0f, -5.0f, -2.0f, 0.0f},
        {"shifting, braking", true, 2, 0.0f, 0.5f, 0.0f, 1000.0f, false, U, U, -5.0f, U, 0.0f},
        {"shifting, coasting", true, 2, 0.0f, 0.0f, 0.0f, 1000.0f, false, -10.0f, 0.0f, -5.0f, U, 0.0f},
        {"pulling, turbo full", false, 2, 0.5f, 0.0f, 0.5f, 1600.0f, false, -15.0f, 0.0f, 0.0f, -50.0f, 0.8f},
        {"pulling, turbo half", false, 2, 0.5f, 0.0f, 0.5f, 1350.0f, false, -15.0f, 0.0f, 0.0f, -50.0f, 0.4f},
        {"pulling in neutral", false, 0, 0.5f, 0.0f, 0.5f, 1600.0f, false, -15.0f, 0.0f, 0.0f, -50.0f, 0.4f},
        {"loaded, off throttle", false, 0, 0.0f, 0.0f, 0.5f, 1000.0f, false, 0.0f, -20.0f, -15.0f, -50.0f,
         0.0f},
        {"idle drop, low", false, 0, 0.0f, 0.0f, 0.0f, 600.0f, true, 0.0f, -20.0f, -20.0f, -50.0f, 0.0f},
        {"idle drop, high", false, 0, 0.0f, 0.0f, 0.0f, 700.0f, true, -4.0f, -20.0f, -20.0f, -50.0f, 0.0f},
        {"no idle drop", false, 0, 0.0f, 0.0f, 0.0f, 700.0f, false, 0.0f, -20.0f, -5.0f, -50.0f, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.state);
        Telemetry(r.gear, r.rpm, r.throttle, r.brake, r.load, r.shifting);
        audio->engine.dropUnloadVolumeOnIdle = r.idleDrop;
        // All levels are put back before each row, so no row depends on the one before it.
        audio->unloadVolume = audio->loadVolume = audio->exhaustVolmue = audio->noFuelVolume = U;
        // Lies between the targets 0 and 0.4, so the rows cover both a falling and a rising turbo.
        audio->turboVolume = 0.3f;
        audio->Tick(1.0f);
        EXPECT_NEAR(audio->unloadVolume, r.unload, 1e-4f);
        EXPECT_NEAR(audio->loadVolume, r.loadLevel, 1e-4f);
        EXPECT_NEAR(audio->exhaustVolmue, r.exhaust, 1e-4f);
        EXPECT_NEAR(audio->noFuelVolume, r.coasting, 1e-4f);
        EXPECT_NEAR(audio->turboVolume, r.turbo, 1e-4f);
        EXPECT_NEAR(Mixer("Load"), r.loadLevel, 1e-4f) << "outside the cab the level is written as it is";
        const Ref<AudioSource> turbo = audio->engine.turbo.source;
        // The pitch reaches its top of 1.1 at a turbo volume of 0.5: volume 0 gives 0.8, 0.4 gives
        // 0.8 + 0.3 * 0.8 = 1.04, and 0.8 is capped at 1.1. The source keeps playing even at
        // volume 0.
        EXPECT_NEAR(turbo->pitch, 0.8f + 0.3f * std::min(2.0f * r.turbo, 1.0f), 1e-4f);
        EXPECT_TRUE(turbo->isPlaying());
    }
}

TEST_F(VehicleAudioTest, CoastingBringsInTheEngineBrakeAboveNineHundred) {
    BuildAudio();
    struct Case {
        float rpm, engineBrake, coasting;
    };
    // In gear with no pedal pressed. At 1500 rpm the engine brake is at 0.8 with the coasting
    // layer at full level; at 1000 it rises to 1 while that layer drops to -5 dB; at 800, below
    // the limit, it is silent.
    const Case cases[] = {{1500.0f, 0.8f, 0.0f}, {1000.0f, 1.0f, -5.0f}, {800.0f, 0.0f, -5.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rpm);
        Telemetry(3, c.rpm, 0.0f, 0.0f, 0.0f, false);
        audio->Tick(1.0f);
        EXPECT_NEAR(audio->engineBrakeVolume, c.engineBrake, 1e-4f);
        EXPECT_NEAR(audio->noFuelVolume, c.coasting, 1e-4f);
        EXPECT_NEAR(audio->unloadVolume, 0.0f, 1e-4f);
        const Ref<AudioSource> brake = audio->engine.engineBrake.source;
        EXPECT_NEAR(brake->volume, c.engineBrake, 1e-4f);
        // The pitch climbs from 0.9 at 900 rpm to 1.4 at 2200 and is clamped outside: 1500 rpm
        // gives 0.9 + 0.5 * 600 / 1300, about 1.13, and 800 rpm stays at 0.9.
        EXPECT_NEAR(brake->pitch, 0.9f + 0.5f * std::clamp((c.rpm - 900.0f) / 1300.0f, 0.0f, 1.0f), 1e-4f);
    }
    // A slow release fades: at 800 rpm the engine brake falls at rate 1.
    Telemetry(3, 1500.0f, 0.0f, 0.0f, 0.0f, false);
    // A full second brings the volume back to exactly 0.8, the known start for the fade below.
    audio->Tick(1.0f);
    Telemetry(3, 800.0f, 0.0f, 0.0f, 0.0f, false);
    audio->Tick(0.25f);
    // The blend covers a share of the remaining distance, not a fixed step: a quarter second at
    // rate 1 takes away a quarter of 0.8 and leaves 0.6.
    EXPECT_NEAR(audio->engineBrakeVolume, 0.8f * 0.75f, 1e-4f);
}

TEST_F(VehicleAudioTest, CabLevelFollowsTheWindowAndOnlyInTheCab) {
    BuildAudio();
    struct Case {
        bool cab;
        float window, interior;  // the level added to every group, dB
    };
    // Window position 1 is closed. The cut is nothing up to 0.5 and then grows evenly to -10 dB at
    // 1, so 0.75 gives -5. Outside the cab the window has no effect.
    const Case cases[] = {{true, 1.0f, -10.0f},
                          {true, 0.75f, -5.0f},
                          {true, 0.5f, 0.0f},
                          {true, 0.0f, 0.0f},
                          {false, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cab << " " << c.window);
        Telemetry(0, 700.0f, 0.0f, 0.0f, 0.0f, false);
        controller->isInterior = c.cab;
        controller->windowPosition = c.window;
        audio->Tick(1.0f);
        // Other carries no engine level of its own, so it shows the cab level alone; Load and
        // Unload show it added to theirs.
        EXPECT_NEAR(Mixer("Other"), c.interior, 1e-4f);
        EXPECT_NEAR(Mixer("Load"), audio->loadVolume + c.interior, 1e-4f);
        EXPECT_NEAR(Mixer("Unload"), audio->unloadVolume + c.interior, 1e-4f);
    }
}

TEST_F(VehicleAudioTest, TrailerGroupTakesTheCabLevelOrTheTrailerVolume) {
    BuildAudio();
    Ref<GameObject> trailerSound = GameObject::Create("TrailerSound");
    audio->trailerAudio = trailerSound->AddComponent<TrailerAudio>();
    audio->hasTrailer = true;
    Telemetry(0, 700.0f, 0.0f, 0.0f, 0.0f, false);
    controller->isInterior = false;
    audio->Tick(0.06f);
    EXPECT_FLOAT_EQ(Mixer("TrailerSfx"), 1.0f) << "the trailer audio's volume, as decibels";
    controller->isInterior = true;
    controller->windowPosition = 1.0f;
    audio->Tick(0.06f);
    // The cab level replaces the trailer's volume and is not added to it; a sum would read -9.
    EXPECT_FLOAT_EQ(Mixer("TrailerSfx"), -10.0f);
}

TEST_F(VehicleAudioTest, BandsCrossFadeAroundTheirPitch) {
    BuildAudio();
    VehicleAudio::Engine::Sound& sound = audio->engine.sounds[0];
    const Ref<AudioSource> low = sound.data[0].audioSource;
    const Ref<AudioSource> high = sound.data[1].audioSource;
    // Low: 425 .. 1380 around 800, volume 0.8; high: 850 .. 2300 around 1500, volume 1, pitch x 2.
    struct Case {
        float rpm;
        float lowVolume, lowPitch, highVolume, highPitch;
    };
    // Each band fades linearly from its rpm to its widened edge. At 1100 the low one is at (1380 -
    // 1100) / (1380 - 800), about 0.48, times its volume 0.8, and the high one at (1100 - 850) /
    // (1500 - 850), about 0.38. The pitch shifts by the distance from the band's rpm over 1950. A
    // volume of -1 is not checked, because that source is still fading.
    const Case cases[] = {
        {800.0f, 0.8f, 1.0f, 0.0f, 2.0f},                      // natural pitch and full volume; high outside
        {600.0f, 0.64f, 1.0f - 200.0f / 1950.0f, 0.0f, 2.0f},  // the first band below p: volume squared
        {1100.0f, 0.8f * (280.0f / 580.0f), 1.0f + 300.0f / 1950.0f, 250.0f / 650.0f,
         2.0f * (1.0f - 400.0f / 1950.0f)},
        {1500.0f, -1.0f, 1.0f, 1.0f, 2.0f},  // the last band at and above p: full
        {2200.0f, -1.0f, 1.0f, 1.0f, 2.0f * (1.0f + 700.0f / 1950.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rpm);
        // Called directly, so the rpm reaches the bands without passing through the gear curve.
        audio->PlayEngineSound(sound, c.rpm, 0.06f);
        if (c.lowVolume >= 0.0f) {
            EXPECT_NEAR(low->volume, c.lowVolume, 1e-4f);
        }
        EXPECT_NEAR(low->pitch, c.lowPitch, 1e-4f);
        EXPECT_NEAR(high->volume, c.highVolume, 1e-4f);
        EXPECT_NEAR(high->pitch, c.highPitch, 1e-4f);
    }
    // Outside, the fade falls at rate 3 and the source keeps playing silently.
    sound.data[0].percentage = 1.0f;
    audio->PlayEngineSound(sound, 3000.0f, 0.1f);
    EXPECT_NEAR(sound.data[0].percentage, 0.7f, 1e-4f);
    EXPECT_NEAR(low->volume, 0.8f * 0.7f, 1e-4f);
    EXPECT_TRUE(low->isPlaying());
}

TEST_F(VehicleAudioTest, StartAndStopPlayOncePerTransition) {
    BuildAudio();
    const Ref<AudioSource> source = audio->engine.engineStartStop;
    // Stopping the source first makes isPlaying tell whether this very tick started a clip. The
    // result is the clip's name, or a dash for silence.
    auto step = [&](int starting, int working) {
        source->Stop();
        controller->engineStarting = starting;
        controller->engineWorking = working;
        audio->Tick(0.06f);
        return source->isPlaying() ? source->clip->name() : std::string("-");
    };
    EXPECT_EQ(step(0, 0), "-") << "no stop before a start";
    EXPECT_EQ(step(1, 0), "Start");
    EXPECT_EQ(step(1, 0), "-") << "a second start request plays nothing";
    EXPECT_EQ(step(0, 1), "-");
    EXPECT_EQ(step(0, 0), "Stop");
    EXPECT_EQ(step(0, 0), "-");
    // A stop arms the start sound again.
    EXPECT_EQ(step(1, 0), "Start");
}

TEST_F(VehicleAudioTest, BrakeReleasePlaysAirAndClearsTheBrakeTime) {
    BuildAudio();
    const Ref<AudioSource> air = audio->extras.brakeAir;
    Telemetry(0, 700.0f, 0.0f, 0.5f, 0.0f, false);
    audio->Tick(0.06f);
    EXPECT_FALSE(air->isPlaying());
    // Still braking: the value must not be cleared until the pedal is let go.
    EXPECT_FLOAT_EQ(pedals->brakeTime, -1.0f);
    controller->brake = 0.0f;
    audio->Tick(0.06f);
    EXPECT_TRUE(air->isPlaying()) << "without a trailer every release hisses";
    EXPECT_FLOAT_EQ(pedals->brakeTime, 0.0f);
    air->Stop();
    audio->Tick(0.06f);
    EXPECT_FALSE(air->isPlaying()) << "once per release";

    // With a trailer: its release sound every time, the truck's about one in four.
    Ref<GameObject> trailerSound = GameObject::Create("TrailerSound");
    Ref<GameObject> brakeTemplate = GameObject::Create("BrakeTemplate", trailerSound->transform());
    brakeTemplate->AddComponent<AudioSource>()->playOnAwake = false;
    brakeTemplate->SetActive(false);
    const Ref<TrailerAudio> trailerAudio = trailerSound->AddComponent<TrailerAudio>();
    trailerAudio->_brakeReleased = {Tone("Release", 0.5f)};
    audio->trailerAudio = trailerAudio;
    audio->hasTrailer = true;
    // A fixed seed makes the count below repeatable.
    Random::InitState(77);
    int truckAir = 0;
    const int releases = 400;
    for (int i = 0; i < releases; ++i) {
        controller->brake = 0.5f;
        audio->Tick(0.06f);
        controller->brake = 0.0f;
        audio->Tick(0.06f);
        truckAir += air->isPlaying();
        // Stopped after each release, so a hiss left over from an earlier round is not counted
        // again.
        air->Stop();
    }
    // The extra child is the template itself. The loop calls Tick but runs no frames, so the
    // copies are all still there to be counted.
    EXPECT_EQ(trailerSound->transform()->childCount(), releases + 1) << "a release copy each time";
    // One in four of 400 is 100, and 61 to 139 passes. The standard deviation is about 8.7, so the
    // margin is more than four of them.
    EXPECT_GT(truckAir, releases / 4 - 40);
    EXPECT_LT(truckAir, releases / 4 + 40);
}

TEST_F(VehicleAudioTest, DryerAndRandomAirComeAtTheirTimes) {
    BuildAudio();
    Random::InitState(5);
    const Ref<AudioSource> dryer = audio->extras.dryer;
    const Ref<AudioSource> randomAir = audio->extras.randomAir;
    Telemetry(0, 700.0f, 0.0f, 0.0f, 0.0f, false);
    controller->speedInKphValue = 5.0f;
    int dryerAt = -1, randomAt = -1;
    // Up to 20 steps of half a second, 10 s in all. Only the first step at which each sound is
    // heard is kept: step 14 is 7 s and step 6 is 3 s.
    for (int i = 1; i <= 20 && (dryerAt < 0 || randomAt < 0); ++i) {
        audio->Tick(0.5f);
        if (dryer->isPlaying() && dryerAt < 0) dryerAt = i;
        if (randomAir->isPlaying() && randomAt < 0) randomAt = i;
    }
    EXPECT_EQ(dryerAt, 14) << "7 s";
    EXPECT_EQ(randomAt, 6) << "3 s";
    const float nextDryer = audio->nextDryerPlayTime;
    // Once the dryer has played, its next time is drawn as a whole number of seconds from 45 to
    // 89.
    EXPECT_EQ(nextDryer, std::floor(nextDryer));
    EXPECT_GE(nextDryer, 45.0f);
    EXPECT_LE(nextDryer, 89.0f);
    // The next random air, 5 .. 8 s on, over several draws.
    for (int i = 0; i < 30; ++i) {
        // Far beyond the longest wait of 8 s, so this tick is sure to play the sound and draw a
        // new time.
        audio->randomAirTime = 100.0f;
        audio->Tick(0.06f);
        EXPECT_GE(audio->nextRandomAirPlayTime, 5.0f);
        EXPECT_LE(audio->nextRandomAirPlayTime, 8.0f);
        EXPECT_EQ(audio->nextRandomAirPlayTime, std::floor(audio->nextRandomAirPlayTime));
    }
    // Not while driving.
    audio->time = 0.0f;
    controller->speedInKphValue = 30.0f;
    audio->Tick(0.5f);
    // At 30 km/h the timer does not advance at all, even over half a second.
    EXPECT_FLOAT_EQ(audio->time, 0.0f);
}

TEST_F(VehicleAudioTest, RetarderRisesWithSpeedAndFadesOut) {
    BuildAudio();
    const Ref<AudioSource> retarder = audio->engine.retarderSource;
    Telemetry(6, 1200.0f, 0.0f, 0.0f, 0.0f, false);
    controller->retarder = 1.0f;
    // The speed is in metres per second, so this is 50 km/h.
    controller->speed = 50.0f / 3.6f;
    audio->Tick(1.0f);
    EXPECT_NEAR(retarder->volume, 0.75f, 1e-4f);
    EXPECT_NEAR(retarder->pitch, 0.65f, 1e-4f);
    EXPECT_TRUE(retarder->isPlaying());
    // Cruise control silences the retarder although its lever value is still 1.
    controller->isCruiseControlActive = true;
    audio->Tick(0.01f);
    // One step of 0.01 s at rate 40 covers 0.4 of the distance to zero, so each tick keeps 0.6 of
    // the volume: 0.75 becomes 0.45.
    EXPECT_NEAR(retarder->volume, 0.75f * 0.6f, 1e-4f) << "rate 40";
    EXPECT_TRUE(retarder->isPlaying());
    int ticks = 0;
    // The volume goes 0.45, 0.27, 0.162, 0.097 and the source stops at the last. The tick limit
    // ends the loop if it should never stop.
    while (retarder->isPlaying() && ticks < 100) {
        audio->Tick(0.01f);
        ++ticks;
    }
    EXPECT_FALSE(retarder->isPlaying());
    EXPECT_LT(retarder->volume, 0.15f);
    // The tick before was still at 0.15 or more, so a single step cannot have gone below 0.09.
    EXPECT_GT(retarder->volume, 0.15f * 0.6f) << "it stops as soon as it falls below 0.15";
}

TEST_F(VehicleAudioTest, ProcessFunctionsMapTheirRanges) {
    BuildAudio();
    const Ref<AudioSource> s = GameObject::Create("S")->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = Tone("S", 1.0f);
    struct Continuous {
        float ratio, pitch, volume;
    };
    // The ratio is clamped to 0 .. 1 and then mapped to both ranges: 0.5 gives pitch 1 + 0.5 * 1
    // and volume 0.2 + 0.5 * 0.3, while 4 gives the upper ends and -1 the lower ones.
    for (const Continuous& c :
         {Continuous{0.5f, 1.5f, 0.35f}, Continuous{4.0f, 2.0f, 0.5f}, Continuous{-1.0f, 1.0f, 0.2f}}) {
        SCOPED_TRACE(c.ratio);
        audio->ProcessContinuousAudio(s.Get(), c.ratio, 1.0f, 2.0f, 0.2f, 0.5f);
        EXPECT_NEAR(s->pitch, c.pitch, 1e-5f);
        EXPECT_NEAR(s->volume, c.volume, 1e-5f);
        EXPECT_TRUE(s->isPlaying());
        EXPECT_TRUE(s->loop);
    }
    struct SpeedBased {
        float speed, cutout, min;
        bool plays;
        float pitch, volume;
    };
    // cut-out pitch 0.1, pitch 0.3 .. 2.5, volume 0.3 .. 0.6 over speeds min .. 21.
    const SpeedBased cases[] = {
        {0.01f, 0.02f, 1.0f, false, -1.0f, -1.0f},
        {0.51f, 0.02f, 1.0f, true, 0.1f + 0.2f * 0.5f, 0.3f * 0.5f},
        {11.0f, 0.02f, 1.0f, true, 0.3f + 2.2f * 0.5f, 0.45f},
        {40.0f, 0.02f, 1.0f, true, 2.5f, 0.6f},
        {0.5f, 1.0f, 1.0f, false, -1.0f, -1.0f},
        {1.0f, 1.0f, 1.0f, true, 0.3f, 0.3f},  // cut-out and minimum equal
    };
    // Below the cut-out speed the source is stopped; the rows expecting silence follow a playing
    // source, so they show a real stop. Between cut-out and minimum the pitch rises from 0.1 to
    // 0.3 and the volume from 0: 0.51 is halfway, giving 0.2 and 0.15. Above the minimum 11 is (11
    // - 1) / 20, again half, and 40 is clamped to the top. Where cut-out and minimum are equal
    // there is no lower range to divide by, and the minimum values are expected.
    for (const SpeedBased& c : cases) {
        SCOPED_TRACE(c.speed);
        audio->ProcessSpeedBasedAudio(s.Get(), c.speed, c.cutout, c.min, 21.0f, 0.1f, 0.3f, 2.5f, 0.3f, 0.6f);
        EXPECT_EQ(s->isPlaying(), c.plays);
        if (c.plays) {
            EXPECT_NEAR(s->pitch, c.pitch, 1e-5f);
            EXPECT_NEAR(s->volume, c.volume, 1e-5f);
        }
    }
    audio->ProcessContinuousAudio(nullptr, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);  // no source: nothing
}

TEST_F(VehicleAudioTest, TyreNoiseBandsAndTheLastBandPastItsTop) {
    BuildAudio();
    const auto& noises = audio->wheels.tireNoises;
    struct Case {
        float kph;
        bool cab;
        float volume[3], pitch[3];  // negative volume: not checked (fading)
    };
    // Bands 0 .. 39, 21 .. 78 and 42 .. 90 km/h.
    const Case cases[] = {
        {90.0f, false, {-1.0f, -1.0f, 1.0f}, {0.8f, 0.8f, 1.1f}},
        {110.0f, false, {-1.0f, -1.0f, 1.0f}, {0.8f, 0.8f, 1.2f}},
        {110.0f, true, {-1.0f, -1.0f, 0.1f}, {0.8f, 0.8f, 1.2f}},
        {30.0f,
         false,
         {30.0f / 39.0f, 9.0f / 57.0f, -1.0f},
         {0.8f + 0.3f * 30.0f / 39.0f, 0.8f + 0.3f * 9.0f / 57.0f, 0.8f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kph << " " << c.cab);
        // PlayTireNoise runs here without Tick, so its speed and cab inputs are set on the
        // component and not on the controller.
        audio->speedInKph = c.kph;
        audio->isInterior = c.cab;
        audio->PlayTireNoise(0.06f);
        for (int i = 0; i < 3; ++i) {
            if (c.volume[i] >= 0.0f) {
                // At 30 km/h two bands sound together: the first at 30 / 39, about 0.77, and the
                // second at (30 - 21) / 57, about 0.16. Past the last band's top of 90 the volume
                // stays at 1 while the pitch still rises, to 1.2 at 110, and the cab cuts the
                // volume to a tenth.
                EXPECT_NEAR(noises[std::size_t(i)].audioSource->volume, c.volume[i], 1e-4f);
            }
            EXPECT_NEAR(noises[std::size_t(i)].audioSource->pitch, c.pitch[i], 1e-4f);
        }
    }
    // Outside its band a source fades at rate 3.
    noises[0].audioSource->volume = 1.0f;
    audio->speedInKph = 80.0f;
    audio->PlayTireNoise(0.1f);
    EXPECT_NEAR(noises[0].audioSource->volume, 0.7f, 1e-4f);
}

TEST_F(VehicleAudioTest, BumpVolumeFollowsTheForceAndTheMute) {
    BuildAudio();
    audio->wheels.bumpAudioClip = Tone("Bump", 0.2f);
    audio->minBumpVolume = 0.2f;
    audio->maxBumpVolume = 0.6f;
    const Ref<Transform> parent = soundObject->transform();
    // Searches from the last child backwards, so it finds the newest copy. The name with the clone
    // suffix keeps the template itself from matching.
    auto lastShot = [&]() -> Ref<AudioSource> {
        for (int i = parent->childCount() - 1; i >= 0; --i)
            if (parent->GetChild(i)->name() == "AudioClipTemplate(Clone)")
                return parent->GetChild(i)->GetComponent<AudioSource>();
        return {};
    };
    audio->ProcessWheelBumpAudio(10000.0f, Vector3());
    ASSERT_TRUE(lastShot());
    // Halfway between the two limits of 0.2 and 0.6; three times the force reaches the upper
    // limit.
    EXPECT_NEAR(lastShot()->volume, 0.4f, 1e-4f);
    audio->ProcessWheelBumpAudio(30000.0f, Vector3());
    EXPECT_NEAR(lastShot()->volume, 0.6f, 1e-4f);
    const int before = parent->childCount();
    audio->minBumpVolume = audio->maxBumpVolume = 0.0f;  // the suspension settling
    audio->ProcessWheelBumpAudio(30000.0f, Vector3());
    EXPECT_EQ(parent->childCount(), before);
}

TEST_F(VehicleAudioTest, OneShotsLiveTheirLengthOverPitch) {
    BuildAudio();
    const Ref<AudioClip> clip = Tone("Shot", 0.25f);
    const Ref<Transform> parent = soundObject->transform();
    const int before = parent->childCount();
    // Volume and pitch are each tried at 0.005, too low to be played, and then an empty clip. None
    // of them may leave an object behind.
    audio->PlayOneTime(clip, {1.0f, 2.0f, 3.0f}, 0.005f, 1.0f);
    audio->PlayOneTime(clip, {}, 1.0f, 0.005f);
    audio->PlayOneTime({}, {}, 1.0f, 1.0f);
    EXPECT_EQ(parent->childCount(), before) << "inaudible or missing: nothing";
    audio->PlayOneTime(clip, {1.0f, 2.0f, 3.0f}, 0.5f, 0.5f);
    ASSERT_EQ(parent->childCount(), before + 1);
    // New children are added at the end, so the old count is the index of the new shot.
    const Ref<Transform> shot = parent->GetChild(before);
    const Ref<AudioSource> source = shot->GetComponent<AudioSource>();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->pitch, 0.5f);
    EXPECT_FLOAT_EQ(source->dopplerLevel, 0.0f);
    EXPECT_NEAR((shot->position() - Vector3{1.0f, 2.0f, 3.0f}).Magnitude(), 0.0f, 1e-4f);
    // A clip of 0.25 s at pitch 0.5 lasts 0.5 s. 24 frames are 0.4 s, and the 12 that follow bring
    // it to 0.6 s, past the end.
    Frames(24);  // 0.4 s: past the clip's length, not yet twice it
    EXPECT_EQ(parent->childCount(), before + 1);
    Frames(12);
    EXPECT_EQ(parent->childCount(), before) << "gone after 0.5 s";

    // Without a template: a fully spatial "One shot audio" under the vehicle.
    audio->audioTemplate = {};
    audio->PlayOneTime(clip, {}, 0.5f, 1.0f);
    const Ref<Transform> own = truck->transform()->Find("One shot audio");
    ASSERT_TRUE(own);
    EXPECT_FLOAT_EQ(own->GetComponent<AudioSource>()->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(own->GetComponent<AudioSource>()->dopplerLevel, 0.0f);
}

TEST_F(VehicleAudioTest, OnlyTheCurrentTrucksOwnSoundObjectBinds) {
    BuildAudio(/*bind=*/false);
    // A second truck's sound object (a preview, another player's truck) hears the same spawn.
    Ref<GameObject> other = GameObject::Create("OtherTruck");
    // This truck has a controller of its own, but it is not the player's current one. The loose
    // sound object below has no truck above it at all.
    other->AddComponent<VehicleController>()->SetEnabled(false);
    Ref<GameObject> otherSound = GameObject::Create("Sound", other->transform());
    const Ref<VehicleAudio> otherAudio = otherSound->AddComponent<VehicleAudio>();
    Ref<GameObject> loose = GameObject::Create("LooseSound");
    const Ref<VehicleAudio> looseAudio = loose->AddComponent<VehicleAudio>();
    // A single event reaches all three components, and each has to decide for itself whether it
    // belongs to the current truck.
    manager->onPlayerSpawnBefore.Invoke();
    EXPECT_TRUE(audio->bound());
    EXPECT_FALSE(otherAudio->bound());
    EXPECT_FALSE(looseAudio->bound());
    EXPECT_FALSE(otherSound->transform()->Find("Engine")) << "nothing cloned on a foreign truck";
}

TEST_F(VehicleAudioTest, ADestroyedSoundObjectLeavesTheSpawnEvent) {
    BuildAudio();
    // Compared with the count before, because the number of other listeners on this event does not
    // matter here.
    const std::size_t listening = manager->onPlayerSpawnBefore.ListenerCount();
    Object::DestroyImmediate(soundObject);
    EXPECT_EQ(manager->onPlayerSpawnBefore.ListenerCount(), listening - 1);
    manager->onPlayerSpawnBefore.Invoke();  // must not reach the destroyed component
}

TEST_F(VehicleAudioTest, CurvesWithoutACurveForTheGearUseTheRpm) {
    BuildAudio();
    // Half the slope of the usual curve, so the mapped rpm differs from the real one. 1525 lies
    // halfway between 550 and 2500, the curve gives 0.25 there, and the result is 550 + 0.25 *
    // 1950 = 1037.5.
    audio->engine.curves[0].curve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 0.5f);
    Telemetry(2, 1525.0f, 0.5f, 0.0f, 0.5f, false);
    audio->Tick(0.06f);
    EXPECT_NEAR(audio->curve, 550.0f + 0.25f * 1950.0f, 1e-2f) << "the gear's curve";
    audio->engine.curves.clear();
    controller->gear = 3;
    audio->Tick(0.06f);
    EXPECT_FLOAT_EQ(audio->curve, 1525.0f) << "no curves: the rpm itself";
}

// The cab mix of a running truck is 10 dB louder with the window open.
TEST_F(VehicleAudioTest, OpeningTheWindowInTheCabRaisesTheMixByTenDecibels) {
    BuildAudio();
    audio->engine.sounds[0].data.resize(1);  // one steady band
    audio->wheels.tireNoises.clear();        // the tyres play outside the engine's groups
    Telemetry(0, 800.0f, 0.0f, 0.0f, 0.0f, false);
    controller->speedInKphValue = 20.0f;  // rolling: no air extras
    controller->isInterior = true;
    AudioRenderer renderer(48000);
    // Interleaved stereo, 4800 frames or 0.1 s per render.
    std::vector<float> out(2 * 4800);
    // Three rounds of tick and render are thrown away after the window moves, so the measured
    // fourth one holds the new level and not the change towards it.
    auto rms = [&](float window) {
        controller->windowPosition = window;
        for (int i = 0; i < 3; ++i) {
            audio->Tick(0.06f);
            renderer.Render(out);
        }
        audio->Tick(0.06f);
        renderer.Render(out);
        double sum = 0.0;
        for (float v : out) sum += double(v) * v;
        return std::sqrt(sum / double(out.size()));
    };
    // All engine levels have to reach their targets first; otherwise the two measurements would
    // also differ by what the levels moved in between.
    for (int i = 0; i < 60; ++i) audio->Tick(1.0f);  // the levels settle
    const double closed = rms(1.0f);
    const double open = rms(0.0f);
    // Silence would pass unnoticed into the division below.
    ASSERT_GT(closed, 0.0);
    // A rise of 10 dB is an amplitude ratio of about 3.16, which matches the -10 dB of the closed
    // window going back to 0.
    EXPECT_NEAR(20.0 * std::log10(open / closed), 10.0, 0.3);
}

}  // namespace
}  // namespace Orvex

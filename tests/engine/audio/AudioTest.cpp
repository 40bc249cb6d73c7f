#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/store/Folders.h"

namespace {
class Audio : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        folder = std::filesystem::temp_directory_path() /
                 ("truckgame-audio-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        listener = Debug::AddListener([this](const std::string& text, const std::string&, LogType type) {
            if (type != LogType::Log) problems.push_back(text);
        });
    }
    void TearDown() override {
        Debug::RemoveListener(listener);
        Engine::Reset();
        std::filesystem::remove_all(folder);
    }
    static void Frames(int count, float seconds) {
        for (int i = 0; i < count; ++i) Engine::Tick(seconds);
    }
    Ref<AudioSource> NewSource(float clipSeconds, bool loop = false) {
        auto object = GameObject::Create("Horn");
        object->SetActive(false);
        auto source = object->AddComponent<AudioSource>();
        source->clip = AudioClip::Create("Horn", clipSeconds);
        source->loop = loop;
        source->playOnAwake = false;
        object->SetActive(true);
        return source;
    }
    // A PCM WAV file of `frames` sample frames; `lieAboutData` claims more data than there is.
    std::filesystem::path WriteWav(const char* name, int rate, int channels, int frames,
                                   bool lieAboutData = false) {
        std::vector<std::uint8_t> b;
        auto put32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
        };
        auto put16 = [&](std::uint16_t v) {
            b.push_back(std::uint8_t(v)), b.push_back(std::uint8_t(v >> 8));
        };
        const std::uint32_t dataBytes = std::uint32_t(frames * channels * 2);
        b.insert(b.end(), {'R', 'I', 'F', 'F'});
        put32(36 + dataBytes);
        b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        put32(16), put16(1), put16(std::uint16_t(channels)), put32(std::uint32_t(rate));
        put32(std::uint32_t(rate * channels * 2)), put16(std::uint16_t(channels * 2)), put16(16);
        b.insert(b.end(), {'d', 'a', 't', 'a'});
        put32(lieAboutData ? 0x7FFFFFF0u : dataBytes);
        b.resize(b.size() + dataBytes, 0);
        const auto file = folder / name;
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        return file;
    }

    std::filesystem::path folder;
    std::vector<std::string> problems;
    int listener = 0;
};
}  // namespace

TEST_F(Audio, PlayingEndsWhenTheClipHasElapsedOnTheGameClock) {
    auto source = NewSource(1.0f);
    source->Play();
    Frames(9, 0.1f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.9f, 1e-5f);
    Frames(1, 0.1f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
}

TEST_F(Audio, TimeScaleZeroAndPauseFreezeThePosition) {
    auto source = NewSource(1.0f);
    source->Play();
    Frames(3, 0.1f);
    Time::SetTimeScale(0.0f);
    Frames(100, 0.1f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.3f, 1e-5f);
    Time::SetTimeScale(1.0f);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    Frames(20, 0.1f);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.3f, 1e-5f);
}

TEST_F(Audio, PitchLoopDelayAndOneShots) {
    struct Case {
        float pitch;
        bool loop;
        float delay;
        int frames;
        bool playing;
        float time;
        const char* why;
    };
    const Case cases[] = {
        {2.0f, false, 0.0f, 4, true, 0.8f, "double pitch plays twice as fast"},
        {2.0f, false, 0.0f, 5, false, 0.0f, "and ends in half the time"},
        {1.0f, true, 0.0f, 13, true, 0.3f, "a looping clip wraps"},
        {1.0f, false, 0.5f, 5, true, 0.0f, "a delayed clip waits"},
        {1.0f, false, 0.5f, 8, true, 0.3f, "then plays"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto source = NewSource(1.0f, c.loop);
        source->pitch = c.pitch;
        source->PlayDelayed(c.delay);
        Frames(c.frames, 0.1f);
        EXPECT_EQ(source->isPlaying(), c.playing);
        EXPECT_NEAR(source->time(), c.time, 1e-4f);
        Object::DestroyImmediate(source->gameObject());
    }

    auto source = NewSource(5.0f);
    source->PlayOneShot(AudioClip::Create("Click", 0.25f));
    EXPECT_TRUE(source->isPlaying()) << "a one-shot alone plays";
    Frames(3, 0.1f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(Audio, EnablingAPlayOnAwakeSourceStartsItAndDisablingStopsIt) {
    auto object = GameObject::Create("Engine");
    object->SetActive(false);
    auto source = object->AddComponent<AudioSource>();
    source->clip = AudioClip::Create("Idle", 2.0f);
    source->loop = true;
    EXPECT_FALSE(source->isPlaying());
    object->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_FALSE(source->isPlaying()) << "a disabled source does not play";
}

TEST_F(Audio, TimeSamplesFollowTheClipRate) {
    auto source = NewSource(2.0f);
    source->clip = AudioClip::Create("Beep", 2.0f, 22050, 1);
    source->Play();
    source->SetTimeSamples(11025);
    EXPECT_NEAR(source->time(), 0.5f, 1e-6f);
    source->SetTime(10.0f);
    EXPECT_NEAR(source->time(), 2.0f, 1e-6f) << "clamped to the clip";
}

TEST_F(Audio, MixerParametersRoundTripInDecibels) {
    const Ref<AudioMixer> mixer = AudioMixer::Create("Master");
    mixer->ExposeParameter("MusicVolume", 0.0f);
    mixer->ExposeParameter("SFXVolume", -10.0f);
    for (const float db : {-80.0f, -40.25f, -6.0206f, 0.0f, 12.5f, 20.0f}) {
        SCOPED_TRACE(db);
        ASSERT_TRUE(mixer->SetFloat("MusicVolume", db));
        float read = 1.0f;
        ASSERT_TRUE(mixer->GetFloat("MusicVolume", read));
        EXPECT_EQ(read, db);
    }
    float value = 123.0f;
    EXPECT_FALSE(mixer->SetFloat("Unknown", -3.0f));
    EXPECT_FALSE(mixer->GetFloat("Unknown", value));
    EXPECT_EQ(value, 123.0f) << "an unknown name leaves the output alone";
    EXPECT_FALSE(mixer->SetFloat("MusicVolume", std::nanf("")));

    mixer->AddSnapshot("Paused", {{"MusicVolume", -20.0f}, {"SFXVolume", -80.0f}});
    ASSERT_TRUE(mixer->TransitionToSnapshot("Paused", 0.5f));
    mixer->GetFloat("SFXVolume", value);
    EXPECT_EQ(value, -80.0f);
    mixer->GetFloat("MusicVolume", value);
    EXPECT_EQ(value, 20.0f) << "a value set from code wins over the snapshot";
    ASSERT_TRUE(mixer->ClearFloat("MusicVolume"));
    mixer->GetFloat("MusicVolume", value);
    EXPECT_EQ(value, -20.0f) << "cleared values go to the snapshot's";
    EXPECT_FALSE(mixer->TransitionToSnapshot("Missing"));

    const auto sfx = mixer->AddGroup("Master/SFX");
    mixer->AddGroup("Master/Music");
    EXPECT_EQ(mixer->FindMatchingGroups("SFX"), std::vector<Ref<AudioMixerGroup>>{sfx});
    EXPECT_EQ(sfx->audioMixer, mixer);
}

TEST_F(Audio, ClipsReadTheirLengthFromWavHeaders) {
    const Ref<AudioClip> clip = AudioClip::Load(WriteWav("horn.wav", 8000, 2, 12000));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "horn");
    EXPECT_EQ(clip->frequency, 8000);
    EXPECT_EQ(clip->channels, 2);
    EXPECT_FLOAT_EQ(clip->length(), 1.5f);

    const Ref<AudioClip> lying = AudioClip::Load(WriteWav("lying.wav", 8000, 1, 800, true));
    ASSERT_TRUE(lying);
    EXPECT_FLOAT_EQ(lying->length(), 0.1f)
        << "a data size past the end of the file counts only what is there";

    std::ofstream(folder / "junk.wav") << "not a sound";
    EXPECT_FALSE(AudioClip::Load(folder / "junk.wav"));
    EXPECT_FALSE(AudioClip::Load(folder / "missing.wav"));
}

TEST_F(Audio, ClipsReadTheirLengthFromOggHeaders) {
    // An identification page (granule 0) and a last page whose granule is the sample count.
    auto page = [](std::vector<std::uint8_t>& b, std::uint64_t granule,
                   const std::vector<std::uint8_t>& packet) {
        b.insert(b.end(), {'O', 'g', 'g', 'S', 0, 0});
        for (int i = 0; i < 8; ++i) b.push_back(std::uint8_t(granule >> (8 * i)));
        b.resize(b.size() + 12, 0);  // serial, sequence, checksum
        b.push_back(1);
        b.push_back(std::uint8_t(packet.size()));
        b.insert(b.end(), packet.begin(), packet.end());
    };
    std::vector<std::uint8_t> id{1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 1, 0x44, 0xAC, 0, 0};
    id.resize(30, 0);
    std::vector<std::uint8_t> file;
    page(file, 0, id);
    page(file, 44100 * 3 / 2, std::vector<std::uint8_t>(20, 0));
    std::ofstream(folder / "rain.ogg", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    const Ref<AudioClip> clip = AudioClip::Load(folder / "rain.ogg");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->frequency, 44100);
    EXPECT_FLOAT_EQ(clip->length(), 1.5f);

    file.resize(40);
    std::ofstream(folder / "cut.ogg", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    EXPECT_FALSE(AudioClip::Load(folder / "cut.ogg"));
}

TEST_F(Audio, MissingAssetSoundsBecomeNamedSilentClips) {
    const std::filesystem::path previousAssets = Folders::Assets();
    Folders::SetAssets(folder);
    std::filesystem::create_directories(folder / "Audio");
    WriteWav("Audio/Brake.wav", 1000, 1, 250);
    const Ref<AudioClip> found = AudioClip::LoadOrSilent("Brake", 9.0f);
    EXPECT_TRUE(found->loadedFromFile);
    EXPECT_FLOAT_EQ(found->length(), 0.25f);
    const Ref<AudioClip> silent = AudioClip::LoadOrSilent("../Secret", 2.0f);
    EXPECT_FALSE(silent->loadedFromFile);
    EXPECT_EQ(silent->name(), "Secret");
    EXPECT_FLOAT_EQ(silent->length(), 2.0f);
    Folders::SetAssets(previousAssets);
}

/*
 * Tests sources, mixer parameters and clip loading without rendering any sound. Playback here
 * moves with the game clock: a test ticks the engine by fixed steps and compares the source's time
 * and playing state with simple sums. The file tests write WAV data byte by byte into a folder of
 * their own, or read a recorded Ogg file, and compare the decoded samples. The fixture removes
 * that folder and resets the engine after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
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
        // The seed and the test's name go into the folder name, so different tests do not write
        // into the same place.
        folder = std::filesystem::temp_directory_path() /
                 ("truckgame-audio-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                  "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        listener = Debug::AddListener([this](const std::string& text, const std::string&, LogType type) {
            if (type != LogType::Log) problems.push_back(text);
        });
    }
    void TearDown() override {
        // The callback holds a pointer to this fixture, so it has to be removed before the fixture
        // goes away.
        Debug::RemoveListener(listener);
        Engine::Reset();
        std::filesystem::remove_all(folder);
    }
    static void Frames(int count, float seconds) {
        for (int i = 0; i < count; ++i) Engine::Tick(seconds);
    }
    Ref<AudioSource> NewSource(float clipSeconds, bool loop = false) {
        auto object = GameObject::Create("Horn");
        // The object stays inactive while the source is set up. With playOnAwake already off when
        // it becomes active, playback begins only when the test asks for it.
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
        // WAV numbers are little-endian, so the lowest byte is written first whatever the
        // machine's own order is.
        auto put32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
        };
        auto put16 = [&](std::uint16_t v) {
            b.push_back(std::uint8_t(v)), b.push_back(std::uint8_t(v >> 8));
        };
        const std::uint32_t dataBytes = std::uint32_t(frames * channels * 2);
        b.insert(b.end(), {'R', 'I', 'F', 'F'});
        // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk with its
        // header and 8 for the data chunk's header make 36, plus the samples.
        put32(36 + dataBytes);
        b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        // A 16-byte format chunk: format 1 for PCM, the channel count and the sample rate, then on
        // the next line the bytes per second, the bytes per frame and 16 bits a sample.
        put32(16), put16(1), put16(std::uint16_t(channels)), put32(std::uint32_t(rate));
        put32(std::uint32_t(rate * channels * 2)), put16(std::uint16_t(channels * 2)), put16(16);
        b.insert(b.end(), {'d', 'a', 't', 'a'});
        put32(lieAboutData ? 0x7FFFFFF0u : dataBytes);
        // The samples are zeros, since the tests that use these files look at the header's numbers
        // and the length. The true amount is written even when the header claims more.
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
    // The tenth step brings the position to the full second. The source then stops and its time
    // goes back to zero instead of staying at the end.
    Frames(1, 0.1f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
}

TEST_F(Audio, TimeScaleZeroAndPauseFreezeThePosition) {
    auto source = NewSource(1.0f);
    source->Play();
    Frames(3, 0.1f);
    Time::SetTimeScale(0.0f);
    // A hundred steps would be 10 s of a one-second clip, but at time scale zero the game clock
    // stands still. The source still counts as playing, unlike a paused one.
    Frames(100, 0.1f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.3f, 1e-5f);
    Time::SetTimeScale(1.0f);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    // Two seconds pass here, twice the clip's length, and none of it may count towards the
    // position.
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
    // Position is steps * 0.1 s * pitch: four steps at pitch 2 reach 0.8, and the fifth reaches
    // the end at 1.0. Thirteen steps of a looping clip make 1.3, which wraps to 0.3. A delay of
    // 0.5 s uses up the first five steps, so eight leave 0.3, and a source counts as playing while
    // it waits.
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
        // Removed so that this source is not ticked along with the next case's.
        Object::DestroyImmediate(source->gameObject());
    }

    auto source = NewSource(5.0f);
    // The 5 s main clip is never started. The click lasts 0.25 s, so it is over within the third
    // step of 0.1 s.
    source->PlayOneShot(AudioClip::Create("Click", 0.25f));
    EXPECT_TRUE(source->isPlaying()) << "a one-shot alone plays";
    Frames(3, 0.1f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(Audio, EnablingAPlayOnAwakeSourceStartsItAndDisablingStopsIt) {
    auto object = GameObject::Create("Engine");
    // Inactive until the clip and the loop flag are set, because becoming active is what starts
    // the source. playOnAwake is left at its default here, so the test also shows that it is on.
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
    // At 22050 samples a second, 11025 samples are half a second.
    source->SetTimeSamples(11025);
    EXPECT_NEAR(source->time(), 0.5f, 1e-6f);
    source->SetTime(10.0f);
    EXPECT_NEAR(source->time(), 2.0f, 1e-6f) << "clamped to the clip";
}

TEST_F(Audio, MixerParametersRoundTripInDecibels) {
    const Ref<AudioMixer> mixer = AudioMixer::Create("Master");
    mixer->ExposeParameter("MusicVolume", 0.0f);
    mixer->ExposeParameter("SFXVolume", -10.0f);
    // The values are compared exactly, so the mixer has to keep the decibels as given; a trip
    // through linear gain and back could change the last digits.
    for (const float db : {-80.0f, -40.25f, -6.0206f, 0.0f, 12.5f, 20.0f}) {
        SCOPED_TRACE(db);
        ASSERT_TRUE(mixer->SetFloat("MusicVolume", db));
        float read = 1.0f;
        ASSERT_TRUE(mixer->GetFloat("MusicVolume", read));
        EXPECT_EQ(read, db);
    }
    // An odd starting value, so that a failed read which wrote anything at all would be noticed.
    float value = 123.0f;
    EXPECT_FALSE(mixer->SetFloat("Unknown", -3.0f));
    EXPECT_FALSE(mixer->GetFloat("Unknown", value));
    EXPECT_EQ(value, 123.0f) << "an unknown name leaves the output alone";
    // A NaN is refused although the name is known.
    EXPECT_FALSE(mixer->SetFloat("MusicVolume", std::nanf("")));

    // MusicVolume still holds 20 dB, set from code in the loop's last pass, while SFXVolume has
    // only its starting value. So the snapshot moves SFXVolume at once, and MusicVolume follows
    // only after it is cleared.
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
    // The group is found by the last part of its path, Master/SFX, and the Music group does not
    // match.
    EXPECT_EQ(mixer->FindMatchingGroups("SFX"), std::vector<Ref<AudioMixerGroup>>{sfx});
    EXPECT_EQ(sfx->audioMixer, mixer);
}

TEST_F(Audio, ClipsReadTheirLengthFromWavHeaders) {
    const Ref<AudioClip> clip = AudioClip::Load(WriteWav("horn.wav", 8000, 2, 12000));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "horn");
    EXPECT_EQ(clip->frequency, 8000);
    EXPECT_EQ(clip->channels, 2);
    // 12000 frames at 8000 a second are 1.5 s. Frames are counted and not single samples, so the
    // second channel does not double the length.
    EXPECT_FLOAT_EQ(clip->length(), 1.5f);

    // The header claims about 2 GB of data, but the file holds 800 frames, which at 8000 Hz are
    // 0.1 s.
    const Ref<AudioClip> lying = AudioClip::Load(WriteWav("lying.wav", 8000, 1, 800, true));
    ASSERT_TRUE(lying);
    EXPECT_FLOAT_EQ(lying->length(), 0.1f)
        << "a data size past the end of the file counts only what is there";

    std::ofstream(folder / "junk.wav") << "not a sound";
    EXPECT_FALSE(AudioClip::Load(folder / "junk.wav"));
    EXPECT_FALSE(AudioClip::Load(folder / "missing.wav"));
}

TEST_F(Audio, WavEncodingsDecodeToTheSameSamples) {
    // One stereo frame (+0.5, -0.25) in each encoding a WAV file may use.
    struct Case {
        std::uint16_t format;
        std::uint16_t bits;
        bool extensible;
        std::vector<std::uint8_t> frame;
        const char* why;
    };
    auto floatBytes = [](float a, float b) {
        std::vector<std::uint8_t> bytes(8);
        std::memcpy(bytes.data(), &a, 4);
        std::memcpy(bytes.data() + 4, &b, 4);
        return bytes;
    };
    // In 16 bits +0.5 is 16384 (0x4000) and -0.25 is -8192 (0xE000), stored low byte first. In 8
    // bits 0xC0 is 192, and (192 - 128) / 128 = 0.5; 0x60 is 96 and gives -0.25. The wider integer
    // forms carry the same two top bytes with zeros below them.
    const Case cases[] = {
        {1, 8, false, {0xC0, 0x60}, "8-bit is unsigned around 128"},
        {1, 16, false, {0x00, 0x40, 0x00, 0xE0}, "16-bit"},
        {1, 24, false, {0x00, 0x00, 0x40, 0x00, 0x00, 0xE0}, "24-bit keeps its top bytes"},
        {1, 32, false, {0, 0, 0x00, 0x40, 0, 0, 0x00, 0xE0}, "32-bit"},
        {3, 32, false, floatBytes(0.5f, -0.25f), "32-bit float"},
        {1, 16, true, {0x00, 0x40, 0x00, 0xE0}, "the extensible form names PCM in its sub-format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::uint8_t> b;
        auto put32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
        };
        auto put16 = [&](std::uint16_t v) {
            b.push_back(std::uint8_t(v)), b.push_back(std::uint8_t(v >> 8));
        };
        // The extensible form adds 24 bytes to the basic 16: a 2-byte size field and the 22 bytes
        // it announces.
        const std::uint32_t fmtBytes = c.extensible ? 40 : 16;
        b.insert(b.end(), {'R', 'I', 'F', 'F'});
        // As in any RIFF file, this size leaves out the first 8 bytes: WAVE, the two chunk
        // headers, the format chunk and the frame.
        put32(4 + 8 + fmtBytes + 8 + std::uint32_t(c.frame.size()));
        b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        // 0xFFFE marks the extensible form, which moves the real format code to the sub-format
        // field written further down.
        put32(fmtBytes), put16(c.extensible ? 0xFFFE : c.format), put16(2), put32(8000);
        put32(8000u * 2u * c.bits / 8u), put16(std::uint16_t(2 * c.bits / 8)), put16(c.bits);
        if (c.extensible) {
            // The extension is 22 bytes: the valid bits, a channel mask of 3 for front left and
            // front right, and a 16-byte sub-format whose first two bytes are the format code. The
            // 14 zeros after it fill up the sub-format.
            put16(22), put16(c.bits), put32(3), put16(c.format);
            b.resize(b.size() + 14, 0);
        }
        b.insert(b.end(), {'d', 'a', 't', 'a'});
        put32(std::uint32_t(c.frame.size()));
        b.insert(b.end(), c.frame.begin(), c.frame.end());
        std::ofstream(folder / "frame.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        const Ref<AudioClip> clip = AudioClip::Load(folder / "frame.wav");
        ASSERT_TRUE(clip);
        ASSERT_EQ(clip->pcm.size(), 2u);
        // One step either way is allowed for rounding, chiefly for the float form.
        EXPECT_NEAR(clip->pcm[0], 16384, 1);
        EXPECT_NEAR(clip->pcm[1], -8192, 1);
    }

    // A format field the decoder does not know is refused, not read as noise.
    std::vector<std::uint8_t> adpcm;
    {
        // Starts from a valid file and changes one field, so the format code is the only reason
        // left to refuse it. The inner scope closes the reader before the file is written again.
        std::ifstream in(WriteWav("adpcm.wav", 8000, 1, 10), std::ios::binary);
        adpcm.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Byte 20 is the low byte of the format code, after the 12-byte RIFF header and the 8-byte
    // header of the format chunk.
    adpcm[20] = 2;
    std::ofstream(folder / "adpcm.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(adpcm.data()), std::streamsize(adpcm.size()));
    EXPECT_FALSE(AudioClip::Load(folder / "adpcm.wav"));
}

TEST_F(Audio, OggVorbisClipsDecodeToTheirSamples) {
    // Half a second at 22050 Hz: a 440 Hz sine at half scale on the left, silence on the right.
    const std::filesystem::path tone =
        std::filesystem::path(TRUCKGAME_SOURCE_DIR) / "tests/engine/audio/data/tone440.ogg";
    const Ref<AudioClip> clip = AudioClip::Load(tone);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->frequency, 22050);
    EXPECT_NEAR(clip->length(), 0.5f, 0.001f);
    ASSERT_EQ(clip->pcm.size(), std::size_t(clip->samples * 2));
    double left = 0.0, right = 0.0;
    int crossings = 0;
    // Starts at 1 because the crossing count looks back one frame. Samples alternate left and
    // right, so frame i has its left at 2 * i and its right at 2 * i + 1.
    for (long long i = 1; i < clip->samples; ++i) {
        const double l = clip->pcm[std::size_t(2 * i)] / 32768.0;
        left += l * l;
        right += std::pow(clip->pcm[std::size_t(2 * i + 1)] / 32768.0, 2);
        if ((clip->pcm[std::size_t(2 * i - 2)] < 0) != (clip->pcm[std::size_t(2 * i)] < 0)) ++crossings;
    }
    // A sine with a peak of 0.5 has an RMS of about 0.354. The tolerance allows for Vorbis being
    // lossy.
    EXPECT_NEAR(std::sqrt(left / double(clip->samples)), 0.5 / std::sqrt(2.0), 0.02) << "left is the sine";
    EXPECT_LT(std::sqrt(right / double(clip->samples)), 0.01) << "right stays silent";
    EXPECT_NEAR(crossings, 440, 6) << "two zero crossings per cycle over half a second";

    std::ifstream in(tone, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(folder / "cut.ogg", std::ios::binary).write(bytes.data(), 40);
    EXPECT_FALSE(AudioClip::Load(folder / "cut.ogg")) << "a file cut inside its headers";
    // Cuts off the last tenth of the bytes. How much audio that costs depends on the packets, so
    // the length is checked against a wide range and not an exact value.
    bytes.resize(bytes.size() * 9 / 10);  // the headers take most of so short a file
    std::ofstream(folder / "half.ogg", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    const Ref<AudioClip> half = AudioClip::Load(folder / "half.ogg");
    ASSERT_TRUE(half) << "a file cut in its audio keeps what decodes";
    EXPECT_LT(half->length(), 0.45f);
    EXPECT_GT(half->length(), 0.1f);
}

TEST_F(Audio, MissingAssetSoundsBecomeNamedSilentClips) {
    // The assets folder is a global setting, so the old one is kept and put back at the end.
    const std::filesystem::path previousAssets = Folders::Assets();
    Folders::SetAssets(folder);
    std::filesystem::create_directories(folder / "Audio");
    WriteWav("Audio/Brake.wav", 1000, 1, 250);
    // 250 frames at 1000 Hz are 0.25 s: the 9 s passed here is used only when no file is found.
    const Ref<AudioClip> found = AudioClip::LoadOrSilent("Brake", 9.0f);
    EXPECT_TRUE(found->loadedFromFile);
    EXPECT_FLOAT_EQ(found->length(), 0.25f);
    const Ref<AudioClip> silent = AudioClip::LoadOrSilent("../Secret", 2.0f);
    EXPECT_FALSE(silent->loadedFromFile);
    // The clip takes its name from the last part of the path, and its length is the 2 s that was
    // asked for.
    EXPECT_EQ(silent->name(), "Secret");
    EXPECT_FLOAT_EQ(silent->length(), 2.0f);
    Folders::SetAssets(previousAssets);
}

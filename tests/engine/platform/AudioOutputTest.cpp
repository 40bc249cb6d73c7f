/*
 * Checks that the mix of the playing sources reaches the audio device, and that the engine keeps
 * running when there is no device. SDL is steered through environment variables, which a scoped
 * helper sets and puts back. The first test plays a tone into SDL's disk driver and inspects the
 * samples in the file; the second names a driver that does not exist and counts the log lines. The
 * fixture resets the engine around each test and gathers every message that is not a plain log.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/platform/AudioOutput.h"
#include "engine/platform/DesktopBackend.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/platform/GlDriver.h"

namespace {
// Sets an environment variable for one test and restores it after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name(name) {
        // Copied into a string before setenv, which may invalidate the pointer from getenv. An
        // optional keeps "was not set" apart from "was set to an empty text".
        if (const char* old = std::getenv(name)) previous = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
    const char* name;
    std::optional<std::string> previous;
};

class SoundOutput : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        // The listener captures this, so TearDown has to remove it before the fixture goes away.
        logId = Debug::AddListener([this](const std::string& text, const std::string&, LogType type) {
            if (type != LogType::Log) problems.push_back(text);
        });
    }
    void TearDown() override {
        Debug::RemoveListener(logId);
        Engine::Reset();
    }
    std::vector<std::string> problems;
    int logId = 0;
};
}  // namespace

TEST_F(SoundOutput, TheDeviceIsFedTheMixOfThePlayingSources) {
    // SDL's disk driver writes what it is fed to a file at the device's pace.
    const auto file =
        std::filesystem::temp_directory_path() / ("truckgame-sound-" + std::to_string(::getpid()) + ".raw");
    // Both variables must be in place before Open, because SDL looks at them when it picks and
    // opens its driver.
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv target("SDL_DISKAUDIOFILE", file.string());
    std::string error;
    auto output = AudioOutput::Open(error);
    if (!output) GTEST_SKIP() << "SDL has no disk audio driver here: " << error;

    // The clip is mono and takes the device's own rate, so the samples need no rate conversion on
    // their way to the file.
    Ref<AudioClip> clip = AudioClip::Create("Tone", 1.0f, output->rate(), 1);
    clip->pcm.resize(std::size_t(clip->samples));
    for (std::size_t i = 0; i < clip->pcm.size(); ++i)
        clip->pcm[i] = std::int16_t(
            std::lround(32767.0 * std::sin(2.0 * std::numbers::pi * 440.0 * double(i) / output->rate())));
    auto source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->clip = clip;
    source->loop = true;
    // The tone is written at full 16-bit scale, so half volume must give a peak of 0.5 in the
    // file.
    source->volume = 0.5f;
    source->Play();
    // 30 rounds with a wait of at least 10 ms each make 0.3 s or more, which leaves a margin over
    // the 0.25 s expected below.
    for (int i = 0; i < 30; ++i) {
        output->Feed();
        SDL_Delay(10);
    }
    // Taken now, because the output no longer exists when the checks run.
    const std::int64_t queued = output->framesQueued();
    const double rate = output->rate();
    // Ends the output before the file is opened for reading, so nothing writes to it any more.
    output.reset();

    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples(std::filesystem::file_size(file) / sizeof(float));
    in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(samples.size() * sizeof(float)));
    std::filesystem::remove(file);
    float peak = 0.0f;
    std::size_t sounding = 0, mismatched = 0;
    // The file holds interleaved stereo floats: f is the left sample and f + 1 the right one of
    // the same frame. The bound leaves out an incomplete last frame.
    for (std::size_t f = 0; f + 1 < samples.size(); f += 2) {
        peak = std::max(peak, std::abs(samples[f]));
        // Counts frames that are clearly audible; silence and the zero crossings of the sine fall
        // below the threshold.
        if (std::abs(samples[f]) > 0.01f) ++sounding;
        if (samples[f] != samples[f + 1]) ++mismatched;
    }
    EXPECT_GE(double(queued), 0.25 * rate) << "at least the fed time was queued";
    EXPECT_NEAR(peak, 0.5f, 0.01f) << "the source's volume reaches the device";
    EXPECT_GT(double(sounding), 0.1 * rate) << "a tenth of a second of sound at least";
    EXPECT_EQ(mismatched, 0u) << "a centred mono source is the same on both sides";
}

TEST_F(SoundOutput, WithoutADeviceTheGameRunsSilentAfterOneLogLine) {
    // Stays in force until the end of the test, so it covers both the direct Open and the one made
    // by the backend.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    std::string error;
    EXPECT_FALSE(AudioOutput::Open(error));
    EXPECT_FALSE(error.empty());

    KeepGlDriverMapped();
    // Sound is not switched off in these options, so the backend itself meets the missing driver.
    DesktopBackend::Options options;
    options.hidden = true;
    if (!DesktopBackend::Start(options)) GTEST_SKIP() << "no display with OpenGL 3.3 (run under Xvfb)";
    // Several frames, so that a message repeated on each tick would push the count below above
    // one.
    for (int i = 0; i < 3; ++i) Engine::Tick(1.0f / 60.0f);
    DesktopBackend::Stop();
    // Only the sound's own line (the settings file may be missing where the test runs).
    std::vector<std::string> platform;
    for (const std::string& p : problems)
        if (p.starts_with("[Platform]")) platform.push_back(p);
    ASSERT_EQ(platform.size(), 1u);
    EXPECT_NE(platform[0].find("sound is off"), std::string::npos) << platform[0];
}

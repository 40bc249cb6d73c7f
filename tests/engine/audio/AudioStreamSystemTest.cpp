#include "engine/audio/AudioStreamSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioStreamSound.h"
#include "engine/runtime/Engine.h"
#include "engine/store/Settings.h"
#include "tests/support/MixRecorder.h"
#include "tests/support/StreamStandIn.h"
#include "tests/support/TestCertificates.h"

namespace {

class AudioStreamSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        // A fatal failure in SetUp skips the test's body, so no test runs against a server that
        // did not start.
        ASSERT_TRUE(streams.Running());
        Settings::SetOverride("net.tls.caFile", TestCertificates::Shared().CaFile());
        Settings::SetOverride("net.http.stallSeconds", "2");
    }
    void TearDown() override {
        // The system is shared by the tests, so its channels are stopped here and do not carry
        // over into the next one.
        system.StopGroup();
        Engine::Reset();
        Settings::ClearOverrides();
    }

    AudioStreamSystem& system = AudioStreamSystem::Shared();
    StreamStandIn streams;
    MixRecorder mix;
};

TEST_F(AudioStreamSystemTest, OpeningReportsEachFailureByItsCode) {
    // Opening may take one second. The stalled path and the slow one, with its 1.5 s wait, both
    // run past that, and the 1.8 s bound below leaves some slack for the call to return.
    Settings::SetOverride("audio.streamOpenSeconds", "1");
    struct Case {
        std::string url;
        AudioStreamResult result;
    };
    const Case cases[] = {
        {"ftp://127.0.0.1/radio.mp3", AudioStreamResult::ErrInvalidUrl},
        {"file:///etc/passwd", AudioStreamResult::ErrInvalidUrl},
        {"", AudioStreamResult::ErrInvalidUrl},
        {"http://127.0.0.1:1/radio.mp3", AudioStreamResult::ErrNetConnect},
        {streams.Url("/missing"), AudioStreamResult::ErrHttp},
        {streams.Url("/text"), AudioStreamResult::ErrFormat},
        {streams.Url("/stall"), AudioStreamResult::ErrTimeout},
        {streams.Url("/slow/440.mp3"), AudioStreamResult::ErrTimeout},  // 1.5 s before the first byte
        {streams.Url("/tone/440.mp3", true), AudioStreamResult::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::shared_ptr<AudioStreamSound> sound;
        const auto start = std::chrono::steady_clock::now();
        // Comparing names instead of values makes a failure print readable text.
        EXPECT_EQ(AudioStreamResultName(system.OpenStream(c.url, sound)), AudioStreamResultName(c.result));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1800))
            << "past the limit";
        // A sound is handed out exactly when opening succeeds, so there is something to release
        // only in that case.
        EXPECT_EQ(sound != nullptr, c.result == AudioStreamResult::Ok);
        if (sound) system.Release(sound);
    }
}

TEST_F(AudioStreamSystemTest, APlayingChannelIsHeardAtItsVolumeUntilStopped) {
    std::shared_ptr<AudioStreamSound> sound;
    ASSERT_EQ(system.OpenStream(streams.Url("/tone/440.mp3", true), sound), AudioStreamResult::Ok);
    Ref<AudioSource> channel;
    ASSERT_EQ(system.PlaySound(sound, channel), AudioStreamResult::Ok);
    mix.Run(1.5);
    // Measured over the last half second alone, which leaves out the start of playback. It is the
    // reference for the halved volume further down.
    const double full = mix.LastDecibels(0.5);
    EXPECT_GT(full, -30.0);
    EXPECT_NEAR(mix.LastFrequency(1.0), 440.0, 5.0);

    ASSERT_EQ(system.SetChannelVolume(channel, 0.5f), AudioStreamResult::Ok);
    float volume = 0.0f;
    ASSERT_EQ(system.GetChannelVolume(channel, volume), AudioStreamResult::Ok);
    EXPECT_EQ(volume, 0.5f);
    mix.Run(0.7);
    // Halving an amplitude changes it by 20 * log10(0.5), about -6.02 dB. After 0.7 s the last
    // half second lies wholly after the change.
    EXPECT_NEAR(mix.LastDecibels(0.5), full - 6.02, 1.0) << "half the volume is 6 dB lower";

    // Taken before the stop, as the mark from which the silence is timed. The recording is about
    // 2.2 s long by then, so the limit of 0.2 below counts from this mark.
    const double stoppedAt = mix.RecordedSeconds();
    ASSERT_EQ(system.StopChannel(channel), AudioStreamResult::Ok);
    mix.Run(0.3);
    const double silentAfter = mix.SilentAfter(stoppedAt);
    EXPECT_GE(silentAfter, 0.0);
    EXPECT_LT(silentAfter, 0.2);
    EXPECT_LT(mix.LastDecibels(0.1), -90.0);
    EXPECT_NE(system.SetChannelVolume(channel, 1.0f), AudioStreamResult::Ok) << "a stopped channel is gone";
    EXPECT_EQ(system.Release(sound), AudioStreamResult::Ok);
}

TEST_F(AudioStreamSystemTest, GroupStopSilencesEveryChannelAndReleaseEndsTheTransfer) {
    std::shared_ptr<AudioStreamSound> first, second;
    ASSERT_EQ(system.OpenStream(streams.Url("/tone/440.mp3"), first), AudioStreamResult::Ok);
    ASSERT_EQ(system.OpenStream(streams.Url("/tone/660.mp3"), second), AudioStreamResult::Ok);
    Ref<AudioSource> a, b;
    ASSERT_EQ(system.PlaySound(first, a), AudioStreamResult::Ok);
    ASSERT_EQ(system.PlaySound(second, b), AudioStreamResult::Ok);
    mix.Run(0.5);
    EXPECT_EQ(system.PlayingChannels(), 2u);
    system.StopGroup();
    EXPECT_EQ(system.PlayingChannels(), 0u);
    mix.Run(0.2);
    EXPECT_LT(mix.LastDecibels(0.1), -90.0);
    system.Release(first);
    system.Release(second);
    // Release also empties the caller's pointer.
    EXPECT_FALSE(first);
    // The transfer ends on the server's side a little later, so the mix runs on for up to a second
    // until the count drops to zero.
    mix.Run(1.0, [&] { return streams.Streaming() == 0; });
    EXPECT_EQ(streams.Streaming(), 0) << "the server still sends a released stream";
}

TEST_F(AudioStreamSystemTest, StreamsThatBreakOrEndRunOutIntoSilence) {
    for (const char* path : {"/noise.mp3", "/short.mp3"}) {
        SCOPED_TRACE(path);
        // Both paths share one recorder, so the first stream's sound is cleared before the second
        // is measured.
        mix.Clear();
        std::shared_ptr<AudioStreamSound> sound;
        ASSERT_EQ(system.OpenStream(streams.Url(path), sound), AudioStreamResult::Ok);
        Ref<AudioSource> channel;
        ASSERT_EQ(system.PlaySound(sound, channel), AudioStreamResult::Ok);
        mix.Run(3.5);
        EXPECT_TRUE(sound->Finished());
        EXPECT_LT(mix.LastDecibels(0.5), -90.0) << "what follows the stream's end is silence";
        // The first 48000 samples of the last 3.5 s come from the start of playback, before the
        // stream gave out.
        EXPECT_GT(AudioMeter::RmsDecibels(std::span<const float>(mix.Last(3.5)).subspan(0, 48000)), -30.0)
            << "the good part played";
        system.StopChannel(channel);
        system.Release(sound);
    }
}

}  // namespace

// Playing, stopping, changing stations and the volume, heard in the rendered mix.
#include "tests/garage/RadioFixture.h"

namespace {
using Orvex::Radio;

// Goes through one station's life in order: audible at full volume, at half volume, with a volume
// out of range, and stopped. Each step measures against the one before.
TEST_F(RadioTest, PlayIsHeardStopSilencesAndTheVolumeIsAppliedClamped) {
    ASSERT_TRUE(Initialise());
    radio->Play();
    const double pressed = mix.RecordedSeconds();
    // Two seconds of the mix, however long a loaded machine takes to render them.
    ASSERT_TRUE(RunUntil([&] { return mix.RecordedSeconds() - pressed >= 2.0; }, 10.0));
    EXPECT_TRUE(radio->playing);
    EXPECT_GT(mix.LastDecibels(0.5), -30.0) << "within 2 s the tone is heard";
    EXPECT_NEAR(mix.LastFrequency(0.5), 440.0, 5.0);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(PlayerPrefs::GetString(Radio::StationKey), "Alpha");
    // The level at full volume is the reference. Halving the amplitude lowers it by 20 * log10(2),
    // about 6 dB, whatever the level of the tone itself.
    const double full = mix.LastDecibels(0.5);

    radio->SetVolume(0.5f);
    // Longer than the half second measured next, so the window holds sound made after the change
    // only.
    mix.Run(0.6);
    EXPECT_NEAR(mix.LastDecibels(0.5), full - 6.0, 1.0);
    // The store keeps 1.5 while the channel gets 1.0, so the stored value can differ from what
    // GetVolume returns.
    radio->SetVolume(1.5f);
    EXPECT_EQ(PlayerPrefs::GetFloat(Radio::VolumeKey), 1.5f) << "stored as given";
    EXPECT_EQ(radio->GetVolume(), 1.0f) << "applied clamped";

    // Taken before Stop is called, so the 0.2 s allowed for silence includes whatever was still
    // sounding at that moment.
    const double stopped = mix.RecordedSeconds();
    radio->Stop();
    mix.Run(0.4);
    const double silentAfter = mix.SilentAfter(stopped);
    EXPECT_GE(silentAfter, 0.0);
    EXPECT_LT(silentAfter, 0.2);
    EXPECT_LT(mix.LastDecibels(0.2), -90.0);
    EXPECT_FALSE(radio->playing);
    EXPECT_EQ(radio->GetVolume(), 0.0f) << "no channel once stopped";
}

TEST_F(RadioTest, ABrokenStationIsSkippedForTheNext) {
    // The stream server has no tone at "/missing", so the first opening fails and the radio has to
    // move from position 0 to 1 by itself.
    SetDirectory(Stations({{"Broken", "/missing"}, {"Works", "/tone/660.mp3"}}));
    ASSERT_TRUE(Initialise());
    LogRecorder log;
    radio->Play();
    // Waits for a channel, since that is what the first station cannot provide.
    ASSERT_TRUE(RunUntil([&] { return radio->HasChannel(); }, 8.0));
    EXPECT_TRUE(log.AnyContains("Error playing radio \"Broken\", trying next radio..."));
    EXPECT_EQ(radio->currentStationIndex, 1);
    EXPECT_EQ(radio->selectedStation.name, "Works");
    EXPECT_EQ(radio->StreamResult(), AudioStreamResult::Ok);
    mix.Run(1.0);
    EXPECT_NEAR(mix.LastFrequency(0.5), 660.0, 5.0);
    // Moving on to a working station is no failure for listeners; OnLoadFailed is kept for the
    // case where the whole list has been tried.
    EXPECT_EQ(failures, 0);
}

TEST_F(RadioTest, WhenEveryStationFailsTheTriesEndAfterOneCycle) {
    SetDirectory(
        Stations({{"Missing", "/missing"}, {"Text", "/text"}, {"Local file", "file:///etc/hostname"}}));
    ASSERT_TRUE(Initialise());
    LogRecorder log;
    radio->SetVolume(1.0f);
    // Starting in the middle makes the cycle wrap: Text at 1, Local file at 2, then Missing at 0.
    // Without the wrap the station at 0 would go untried.
    radio->currentStationIndex = 1;
    radio->Play();
    ASSERT_TRUE(RunUntil([&] { return failures > 0; }, 10.0));
    // One more second, so that a try going beyond the full cycle would show in the counts below.
    mix.Run(1.0);
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(radio->playing);
    EXPECT_FALSE(radio->busy);
    EXPECT_TRUE(log.AnyContains("Error playing radio, no stations available..."));
    int tries = 0;
    for (const std::string& line : log.errors) tries += line.find("trying next radio") != std::string::npos;
    // The moves are 1 to 2 and 2 to 0. The third failure finds no untried station and logs the
    // other message.
    EXPECT_EQ(tries, 2) << "three stations: two moves on, then the end";
    std::size_t streamed = 0;
    for (const std::string& path : streams.Requests()) streamed += path == "/missing" || path == "/text";
    // The file address is refused without a request to the stream server, so three tries leave two
    // requests.
    EXPECT_EQ(streamed, 2u) << "each station is tried once";
}

TEST_F(RadioTest, AnOpeningThatEndsAfterAStopIsNotPlayed) {
    // The slow station sends nothing for 1.5 s: the opening is still running when Stop comes.
    SetDirectory(Stations({{"Slow", "/slow/440.mp3"}}));
    ASSERT_TRUE(Initialise());
    radio->Play();
    // Falls inside the 1.5 s of silence, so the opening is certain to be unfinished. The 2.5 s
    // after Stop then run well past its end, which is when a late result could start the sound.
    mix.Run(0.3);
    EXPECT_TRUE(radio->loading);
    radio->Stop();
    mix.Run(2.5);
    EXPECT_FALSE(radio->playing);
    EXPECT_FALSE(radio->HasChannel());
    EXPECT_EQ(AudioStreamSystem::Shared().PlayingChannels(), 0u);
    EXPECT_LT(mix.LastDecibels(1.0), -90.0) << "a radio switched off started to sound";
    // An opening that was given up counts as neither success nor sound, and it must still clear
    // `loading`.
    EXPECT_EQ(successes, 0);
    EXPECT_FALSE(radio->loading);
    // The server may need a moment to notice that its client has gone, so the count is polled for
    // up to 2 s before it is checked.
    RunUntil([&] { return streams.Streaming() == 0; }, 2.0);
    EXPECT_EQ(streams.Streaming(), 0) << "the released stream is still being sent";
}

TEST_F(RadioTest, NextAndPreviousWrapAndASecondChangeWhileBusyIsIgnored) {
    ASSERT_TRUE(Initialise());
    radio->Next();  // stopped: plays the current station again
    ASSERT_TRUE(RunUntil([&] { return radio->playing && !radio->busy; }));
    EXPECT_EQ(radio->currentStationIndex, 0);

    // The position changes within the call while the stream opens in later frames. The check right
    // below therefore needs no frame, and `busy` stays set until the new station plays.
    radio->Previous();
    EXPECT_EQ(radio->currentStationIndex, 2) << "before the first comes the last";
    EXPECT_TRUE(radio->busy);
    radio->Previous();
    radio->Next();
    EXPECT_EQ(radio->currentStationIndex, 2) << "changes while busy are ignored";
    ASSERT_TRUE(RunUntil([&] { return radio->playing && !radio->busy; }));
    EXPECT_EQ(radio->selectedStation.name, "Charlie");

    radio->Next();
    EXPECT_EQ(radio->currentStationIndex, 0) << "after the last comes the first";
    ASSERT_TRUE(RunUntil([&] { return radio->playing && !radio->busy; }));
    // Exceeds the half second measured, so the previous station's tone has left the window.
    mix.Run(0.8);
    EXPECT_NEAR(mix.LastFrequency(0.5), 440.0, 5.0);
    EXPECT_EQ(AudioStreamSystem::Shared().PlayingChannels(), 1u) << "one station plays at a time";
}

TEST_F(RadioTest, ARadioDestroyedDuringAnOpeningReleasesTheStream) {
    SetDirectory(Stations({{"Slow", "/slow/440.mp3"}}));
    ASSERT_TRUE(Initialise());
    // A successful start stores the station's name under this key. Removing it first means that
    // its absence at the end shows no late success was handled.
    PlayerPrefs::DeleteKey(Radio::StationKey);
    radio->Play();
    mix.Run(0.3);
    // The object goes while the opening is still waiting for data. The 2.5 s that follow let the
    // destruction take effect and the slow stream begin sending.
    Object::Destroy(radio->gameObject());
    mix.Run(2.5);
    EXPECT_FALSE(radio);
    EXPECT_EQ(AudioStreamSystem::Shared().PlayingChannels(), 0u);
    EXPECT_FALSE(PlayerPrefs::HasKey(Radio::StationKey)) << "a destroyed radio touches nothing";
    RunUntil([&] { return streams.Streaming() == 0; }, 2.0);
    EXPECT_EQ(streams.Streaming(), 0);
    EXPECT_EQ(successes, 0);
}

}  // namespace

/*
 * Runs a SpinWheelSystem inside a small scene and checks the slices it builds, the rewards it
 * awards and the once-a-day state it keeps in PlayerPrefs. A test opens the scene at a chosen UTC
 * time, starts a spin through a button or a direct call, and runs frames until the award event
 * fires. The fixture listens to that event and collects the reward ids, so a spin is judged by
 * what it adds to that list. Tests that need a seed, an offline service or stored values write
 * them before opening the scene.
 */
#include <string>
#include <vector>

#include "WheelScene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "garage/SpinWheelSystem.h"

using Orvex::SpinWheelSystem;

namespace {

// Midnight at the start of the test day; the tests add hours and minutes to it, so the distance to
// the next midnight can be read from the call.
const DateTime D(2031, 3, 10);

// The wheel belongs to the loaded scene and is fetched again on each Open, while won and options
// belong to the fixture and outlive a Restart within one test.
class SpinWheelTest : public RewardTest {
protected:
    // The clock is set before the scene loads, so the wheel compares any stored spin with the
    // intended day from the start. The listeners go on after Settle, so won holds only awards made
    // after that point. The options are kept for Reopen.
    void Open(DateTime utc, const WheelOptions& options = {}) {
        this->options = options;
        SetUtc(utc);
        Load(WheelScene(options));
        Settle();
        wheel = SpinWheelSystem::Instance();
        ASSERT_TRUE(wheel);
        wheel->receiveSpinWheelReward.AddListener([this](const std::string& id) { won.push_back(id); });
        // What the reward layer does once the "SpinWheel" advert has paid out.
        wheel->watchAdvert.AddListener([this] {
            // The spin starts inside the event itself, so in these tests a click on the advert
            // button counts as an advert watched to the end.
            ++adverts;
            wheel->SpinAfterWatchAdvert();
        });
    }
    // Plays a restart of the game with the same scene options. The stored values are left alone,
    // which is what lets a test check that the day's state is read back; won is emptied so that
    // later counts start at zero.
    void Reopen(DateTime utc) {
        Restart();
        won.clear();
        Open(utc, options);
    }
    // Runs frames until the award (or the time-out); the seconds taken.
    double UntilAwarded(float limit = 10.0f) {
        // Only an award made after this point ends the loop, so the call must come while the spin
        // is still turning. An award already in the list would leave it waiting for the whole
        // limit. A time-out is not reported as a failure, so callers that need the award check won
        // themselves.
        const std::size_t before = won.size();
        const double start = Time::timeAsDouble();
        while (won.size() == before && Time::timeAsDouble() - start < limit) Frame();
        return Time::timeAsDouble() - start;
    }
    std::string SpinText() const { return Find<Text>("Canvas/Panel/Spin/Text")->text(); }
    // Counts direct children only, and the parent must exist. Names are compared in full, so
    // "Piece(Clone)" does not count the template "Piece".
    static int Children(const std::string& path, const std::string& name) {
        int count = 0;
        const Ref<Transform> parent = FindAny(path)->transform();
        for (int i = 0; i < parent->childCount(); ++i)
            count += parent->GetChild(i)->gameObject()->name() == name;
        return count;
    }

    WheelOptions options;
    Ref<SpinWheelSystem> wheel;
    std::vector<std::string> won;
    int adverts = 0;
};

TEST_F(SpinWheelTest, SlicesAndRangesFollowTheAngles) {
    Open(D.AddHours(9));
    EXPECT_EQ(wheel->spinWheelAngleRange, (std::vector<int>{0, 90, 180, 360}));
    EXPECT_EQ(wheel->sumAngle, 360);
    struct Case {
        float angle;
        int reward;
    };
    // A range includes its lower bound and excludes its upper one: 89.9 belongs to reward 0, but
    // 90 already belongs to reward 1. 360 lies past the last range and gives -1, the value for no
    // reward.
    for (const Case c : {Case{0, 0}, Case{89.9f, 0}, Case{90, 1}, Case{179.9f, 1}, Case{180, 2}, Case{200, 2},
                         Case{359.9f, 2}, Case{360, -1}}) {
        EXPECT_EQ(wheel->RewardAt(c.angle), c.reward) << c.angle;
    }
    EXPECT_EQ(Children("Canvas/Panel/Wheel", "Piece(Clone)"), 36) << "one slice per 10 degrees";
    EXPECT_FALSE(FindAny("Canvas/Panel/Wheel/Piece")) << "the templates are gone";
    EXPECT_FALSE(FindAny("Canvas/Panel/Wheel/Label"));
    // Each slice carries its own effect image, so the 180-degree reward has 180 / 10 = 18 of them.
    ASSERT_EQ(wheel->spinWheelRewards[2].effectPieces.size(), 18u);
    const Ref<Image> effect = wheel->spinWheelRewards[2].effectPieces[0];
    EXPECT_EQ(effect->gameObject()->name(), "EffectPiece");
    EXPECT_FALSE(effect->gameObject()->activeSelf());
    EXPECT_EQ(effect->color, (Color{1, 1, 1, 0.5f}));
    const Ref<Transform> slice = effect->transform()->parent();
    EXPECT_EQ(slice->GetComponent<Image>()->color, wheel->spinWheelRewards[2].pieceColor);
    // Reward 2's first slice follows the 18 of rewards 0 and 1: -90 - 18 * 10 degrees.
    EXPECT_NEAR(slice->localEulerAngles().z, 90.0f, 0.01f);
    // Labels turn to the middle of their slices: -45, -135, -270.
    std::vector<float> labels;
    const Ref<Transform> parent = FindAny("Canvas/Panel/Wheel")->transform();
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->GetChild(i)->gameObject()->name() == "Label(Clone)")
            labels.push_back(parent->GetChild(i)->localEulerAngles().z);
    ASSERT_EQ(labels.size(), 3u);
    // Euler angles read back between 0 and 360, so a turn of -45 appears as 315, -135 as 225 and
    // -270 as 90.
    EXPECT_NEAR(labels[0], 315.0f, 0.01f);
    EXPECT_NEAR(labels[1], 225.0f, 0.01f);
    EXPECT_NEAR(labels[2], 90.0f, 0.01f);
}

TEST_F(SpinWheelTest, LabelAndIconSizesFollowTheWheelSizeAndTheSlice) {
    struct Case {
        std::vector<int> angles;
        float sliceHeight;
        std::vector<int> fontSizes;
        std::vector<float> iconSides;
        int slices;
    };
    // The slice count drops the remainder of angle / 10 for each reward on its own: 35 gives 3, 20
    // gives 2 and 305 gives 30. That makes 35 slices, although the angles add up to 360.
    const Case cases[] = {
        // S = 1000: labels at S / 20 = 50; 35 degrees keeps it ((40 - 35) / 10 = 0), 20 loses 24 %.
        {{35, 20, 305}, 500, {50, 38, 50}, {50, 35, 100}, 3 + 2 + 30},
        // S = 600: the reference icon is 60 wide; a 40-degree reward's icon becomes 45.
        {{40, 40, 280}, 300, {30, 30, 30}, {45, 45, 60}, 4 + 4 + 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("S = " + std::to_string(int(2 * c.sliceHeight)));
        // Each case needs a wheel built from its own options, so the previous one is shut down
        // first.
        Restart();
        WheelOptions wheelOptions;
        wheelOptions.angles = c.angles;
        wheelOptions.sliceHeight = c.sliceHeight;
        Open(D.AddHours(9), wheelOptions);
        EXPECT_EQ(Children("Canvas/Panel/Wheel", "Piece(Clone)"), c.slices);
        ASSERT_EQ(wheel->spinWheelRewardNames.size(), c.angles.size());
        for (std::size_t i = 0; i < c.angles.size(); ++i) {
            const Ref<Text> name = wheel->spinWheelRewardNames[i];
            ASSERT_TRUE(name);
            EXPECT_EQ(name->text(), "Name of prize" + std::to_string(i));
            EXPECT_EQ(name->resizeTextMaxSize, c.fontSizes[i]) << c.angles[i] << " degrees";
            EXPECT_EQ(name->font, "DejaVuSans");
            // Name and icon are siblings under one label, so the icon is reached by going up from
            // the name and searching the label's children.
            const Ref<Image> icon = name->transform()->parent()->GetComponentInChildren<Image>(true);
            EXPECT_FLOAT_EQ(icon->rectTransform()->sizeDelta().x, c.iconSides[i])
                << c.angles[i] << " degrees";
        }
    }
}

TEST_F(SpinWheelTest, ASeededSpinStopsAfterItsTimeAndAwardsTheSliceUnderThePointer) {
    Settings::SetOverride("rewards.randomSeed", "7");
    WheelOptions seeded;
    seeded.spinSeconds = 1.0f;
    seeded.maxSpinSeconds = 3.0f;
    // One complete free spin from a freshly opened scene, handing back the drawn time and the last
    // angle. It relies on the day's free spin being unused, so a second run needs the stored
    // values cleared first.
    const auto spinOnce = [&](float& spinTime, float& angle) {
        Open(D.AddHours(9), seeded);
        Click("Canvas/OpenWheel");
        Click("Canvas/Panel/Spin");
        ASSERT_TRUE(wheel->isSpinning);
        EXPECT_FALSE(Find<Button>("Canvas/Panel/Close")->interactable()) << "no closing while it turns";
        // Half a second is below the shortest spin time of 1 second, so the wheel is certain to be
        // turning when its lights are checked.
        Run(0.5f, 1.0f / 60.0f);
        const int under = wheel->RewardAt(wheel->WheelAngle());
        bool lit = false;
        for (const auto& piece : wheel->spinWheelRewards[std::size_t(under)].effectPieces)
            lit = lit || piece->gameObject()->activeSelf();
        // The lights follow the angle the wheel last recorded, which can lie in a different
        // reward's range from the angle read here. The check therefore only demands a light when
        // both angles belong to the same reward.
        EXPECT_TRUE(lit || wheel->RewardAt(wheel->lastSpinWheelAngle) != under)
            << "the slice under the pointer lights";
        // Adds the half second already run to the rest of the spin. The tolerance of 0.1 s below
        // leaves room for the stop falling between two frames.
        const double took = 0.5 + UntilAwarded();
        spinTime = wheel->randomSpinTime;
        angle = wheel->lastSpinWheelAngle;
        EXPECT_GE(spinTime, 1.0f);
        EXPECT_LE(spinTime, 3.0f);
        EXPECT_NEAR(took, spinTime + SpinWheelSystem::StopDelaySeconds, 0.1)
            << "stops 0.3 s after the spin time";
        ASSERT_EQ(won.size(), 1u);
        EXPECT_EQ(won[0], "prize" + std::to_string(wheel->RewardAt(angle)));
        EXPECT_EQ(Find<Text>("Canvas/Won/Name")->text(), "Name of " + won[0]);
        EXPECT_TRUE(Active("Canvas/Won"));
        EXPECT_TRUE(PlayerPrefs::HasKey(SpinWheelSystem::SpinnedKey));
        EXPECT_TRUE(DateTime::Parse(PlayerPrefs::GetString(SpinWheelSystem::LastSpinKey)));
        EXPECT_TRUE(Active("Canvas/Panel/Advert")) << "the advert spin is offered";
        EXPECT_FALSE(Find<Button>("Canvas/Panel/Spin")->interactable());
        EXPECT_TRUE(Find<Button>("Canvas/Panel/Close")->interactable());
        Run(1.1f);
        EXPECT_EQ(wheel->WheelAngle(), 0.0f) << "reset after resetSpinWheelDuration";
    };
    float firstTime = 0, firstAngle = 0, secondTime = 0, secondAngle = 0;
    spinOnce(firstTime, firstAngle);
    const std::string firstWon = won.at(0);
    // The same seed on a fresh data folder spins the same.
    Restart();
    // Without this the first run's stored spin would still hold, and the spin button would stay
    // disabled for the day. The clear of won matters too, because spinOnce expects exactly one
    // award.
    PlayerPrefs::DeleteAll();
    LocalNotifications::CancelAll();
    won.clear();
    spinOnce(secondTime, secondAngle);
    EXPECT_EQ(secondTime, firstTime);
    EXPECT_EQ(won.at(0), firstWon);
}

TEST_F(SpinWheelTest, TheFreeSpinAloneSchedulesNotificationZero) {
    Open(D.AddHours(9));
    const DateTime before = DateTime::Now();
    Click("Canvas/OpenWheel");
    Click("Canvas/Panel/Spin");
    UntilAwarded();
    const auto notification = Scheduled(0);
    ASSERT_TRUE(notification);
    EXPECT_EQ(notification->title, "Spin Wheel");
    EXPECT_EQ(notification->text, "Spin wheel is ready!");
    EXPECT_EQ(notification->smallIcon, "small_icon");
    EXPECT_EQ(notification->largeIcon, "large_icon");
    EXPECT_EQ(notification->channelId, "0");
    ASSERT_TRUE(notification->fireTime);
    // Measured from just before the click, so the spin itself is included in the difference; 0.01
    // hours is 36 seconds, far more than the 1.3 seconds it takes.
    EXPECT_NEAR((*notification->fireTime - before).TotalHours(), 23.0, 0.01);
    EXPECT_FALSE(Scheduled(1));
    // Empties slot 0, so that anything found there afterwards could only come from the advert
    // spin.
    LocalNotifications::CancelAll();
    Click("Canvas/Panel/Advert");
    UntilAwarded();
    EXPECT_EQ(won.size(), 2u);
    EXPECT_FALSE(Scheduled(0)) << "the advert spin schedules nothing";
}

TEST_F(SpinWheelTest, CountdownTextsRunToTheNextUtcMidnight) {
    struct Case {
        DateTime lastSpin, now;
        const char* text;
    };
    // The remaining time is rounded up to whole seconds: half a second before midnight still shows
    // 00:00:01. Once midnight has passed it stays at zero, and a clock set far back shows no more
    // than 24 hours.
    const Case cases[] = {
        {D.AddHours(23).AddMinutes(50), D.AddHours(23).AddMinutes(50), "00:10:00"},
        {D.AddHours(10), D.AddHours(10).AddSeconds(1), "13:59:59"},
        {D.AddHours(1), D.AddDays(1).AddSeconds(-0.5), "00:00:01"},
        {D.AddHours(1), D.AddDays(1), "00:00:00"},
        {D.AddHours(1), D.AddDays(2), "00:00:00"},
        {D.AddHours(1), D.AddDays(-400), "24:00:00"},  // a clock far behind the spin
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpinWheelSystem::CountdownText(c.lastSpin, c.now), c.text) << c.now.ToString();
}

TEST_F(SpinWheelTest, AFreeSpinAt2350CountsTenMinutesAndTheWheelIsFreeAtMidnight) {
    Open(D.AddHours(23).AddMinutes(49).AddSeconds(59));  // the stop comes a little after 23:50
    Click("Canvas/OpenWheel");
    Click("Canvas/Panel/Spin");
    UntilAwarded();
    // The stop falls at about 23:50:00.3, leaving a little under ten minutes, which rounds up to
    // the full 00:10:00.
    EXPECT_EQ(SpinText(), "00:10:00");
    // Brings the clock to about 23:59:58, just short of the change; the 3 seconds run below then
    // carry it past midnight.
    Run(598.0f, 1.0f);
    EXPECT_TRUE(PlayerPrefs::HasKey(SpinWheelSystem::SpinnedKey)) << "still the same day";
    EXPECT_FALSE(Find<Button>("Canvas/Panel/Spin")->interactable());
    Run(3.0f, 0.5f);
    EXPECT_EQ(SpinText(), "SPIN");
    EXPECT_TRUE(Find<Button>("Canvas/Panel/Spin")->interactable());
    EXPECT_FALSE(Active("Canvas/Panel/Advert"));
    for (const char* key :
         {SpinWheelSystem::SpinnedKey, SpinWheelSystem::WatchedAdKey, SpinWheelSystem::LastSpinKey})
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
}

TEST_F(SpinWheelTest, MidnightDuringAnAdvertSpinStartsTheNewDayAfterTheAward) {
    WheelOptions slow;
    slow.spinSeconds = 4.0f;
    Open(D.AddHours(23).AddMinutes(59).AddSeconds(40), slow);
    Click("Canvas/OpenWheel");
    Click("Canvas/Panel/Spin");
    UntilAwarded();
    Run(14.3f, 1.0f / 60.0f);  // to about 23:59:59
    Click("Canvas/Panel/Advert");
    ASSERT_TRUE(wheel->isSpinning);
    // The advert spin takes 4.3 seconds from about 23:59:59, so after 2.5 seconds the date has
    // changed with the wheel still in motion. The text already shows the new day, while the stored
    // keys stay until the stop.
    Run(2.5f, 1.0f / 60.0f);  // past midnight, still turning
    ASSERT_TRUE(wheel->isSpinning);
    EXPECT_EQ(SpinText(), "SPIN");
    EXPECT_TRUE(PlayerPrefs::HasKey(SpinWheelSystem::SpinnedKey)) << "the stop finishes the change";
    UntilAwarded();
    EXPECT_EQ(won.size(), 2u);
    for (const char* key :
         {SpinWheelSystem::SpinnedKey, SpinWheelSystem::WatchedAdKey, SpinWheelSystem::LastSpinKey})
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
    EXPECT_TRUE(Find<Button>("Canvas/Panel/Spin")->interactable());
    EXPECT_FALSE(wheel->isSpinned);
}

TEST_F(SpinWheelTest, AdvertSpinsWhileTurningOrOnceUsedDoNothing) {
    Open(D.AddHours(9));
    Click("Canvas/OpenWheel");
    Click("Canvas/Panel/Spin");
    // The call must be dropped, not queued: the half second run after the award would otherwise
    // show another spin or award.
    wheel->SpinAfterWatchAdvert();  // while the free spin turns
    UntilAwarded();
    EXPECT_EQ(won.size(), 1u);
    Run(0.5f);
    EXPECT_EQ(won.size(), 1u) << "no second award from the ignored call";
    Click("Canvas/Panel/Advert");
    wheel->SpinAfterWatchAdvert();  // while the advert spin turns
    UntilAwarded();
    Run(0.5f);
    EXPECT_EQ(won.size(), 2u);
    wheel->SpinAfterWatchAdvert();  // today's advert spin is used
    // A spin here lasts 1.3 seconds, so 4 seconds would be enough for a wrongly accepted one to
    // reach its award.
    Run(4.0f);
    EXPECT_EQ(won.size(), 2u);
    EXPECT_TRUE(log.AnyContains("advert spin was asked"));
}

TEST_F(SpinWheelTest, AnAdvertSpinBeforeTheFreeSpinStillEndsTheDayAtMidnight) {
    Open(D.AddHours(23));
    // Calls the system directly because the advert button is not on offer before the free spin has
    // been used.
    wheel->SpinAfterWatchAdvert();
    UntilAwarded();
    ASSERT_EQ(won.size(), 1u);
    EXPECT_TRUE(PlayerPrefs::HasKey(SpinWheelSystem::LastSpinKey)) << "the stop stored the time";
    EXPECT_NE(SpinText(), "SPIN");
    EXPECT_EQ(SpinText().substr(0, 3), "00:") << "counting down to midnight";
    // A restart the same day keeps counting.
    Reopen(D.AddHours(23).AddMinutes(30));
    EXPECT_EQ(SpinText(), "00:30:00");
    EXPECT_FALSE(Find<Button>("Canvas/Panel/Spin")->interactable());
    EXPECT_FALSE(Active("Canvas/Panel/Advert")) << "today's advert spin is used";
    // Jumps to 23:59:59 instead of running half an hour of frames; the next 2.5 seconds then cross
    // midnight.
    SetUtc(D.AddDays(1).AddSeconds(-1));
    Run(2.5f, 0.5f);
    EXPECT_EQ(SpinText(), "SPIN");
    EXPECT_TRUE(Find<Button>("Canvas/Panel/Spin")->interactable());
}

TEST_F(SpinWheelTest, AStopOutsideEverySliceAwardsNothing) {
    WheelOptions gaps;
    gaps.angles = {90, 90};
    Open(D.AddHours(9), gaps);
    EXPECT_TRUE(log.AnyContains("Sum of the angles must be 360!"));
    EXPECT_EQ(Children("Canvas/Panel/Wheel", "Piece(Clone)"), 0) << "no slices";
    EXPECT_EQ(Children("Canvas/Panel/Wheel", "Label(Clone)"), 2) << "labels still built";
    // Turning the wheel by hand and calling the stop directly picks the exact angle. The two
    // ranges end at 180, so 270 matches neither, while the later 100 falls between 90 and 180 and
    // awards prize1.
    FindAny("Canvas/Panel/Wheel")->transform()->SetLocalEulerAngles({0, 0, 270});
    // The wrong angle sum has already been logged, so only the increase shows what the stop itself
    // reported.
    const std::size_t errorsBefore = log.errors.size();
    wheel->StopSpinWheel();
    EXPECT_TRUE(won.empty());
    EXPECT_EQ(log.errors.size(), errorsBefore + 1);
    EXPECT_FALSE(PlayerPrefs::HasKey(SpinWheelSystem::SpinnedKey)) << "no spin used up";
    FindAny("Canvas/Panel/Wheel")->transform()->SetLocalEulerAngles({0, 0, 100});
    wheel->StopSpinWheel();
    EXPECT_EQ(won, std::vector<std::string>{"prize1"});
}

TEST_F(SpinWheelTest, AnUnreadableLastSpinTimeIsANewDay) {
    PlayerPrefs::SetInt(SpinWheelSystem::SpinnedKey, 1);
    PlayerPrefs::SetString(SpinWheelSystem::LastSpinKey, "yesterday-ish");
    Open(D.AddHours(9));
    int errors = 0;
    // The comparison adds 1 for each matching line. Exactly one is expected, although several
    // frames have run since loading, so the message must not repeat.
    for (const auto& line : log.errors) errors += line.find("last spin does not read") != std::string::npos;
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(PlayerPrefs::HasKey(SpinWheelSystem::SpinnedKey));
    EXPECT_TRUE(Find<Button>("Canvas/Panel/Spin")->interactable());
    EXPECT_EQ(SpinText(), "SPIN");
}

TEST_F(SpinWheelTest, OfflineTheMenuButtonIsOffAndNothingPulsesButTheWheelSpins) {
    Settings::SetOverride("services.reachability", "none");
    Open(D.AddHours(9));
    Run(0.5f, 0.02f);
    EXPECT_FALSE(Find<Button>("Canvas/OpenWheel")->interactable());
    EXPECT_EQ(FindAny("Canvas/Pulse")->transform()->localScale(), Vector3::one);
    // The menu button is disabled while offline, so the panel is opened by a direct call.
    wheel->OpenSpinWheelPanel();
    Frame();
    Click("Canvas/Panel/Spin");
    UntilAwarded();
    EXPECT_EQ(won.size(), 1u);
}

}  // namespace

/*
 * Drives the daily reward calendar through a loaded scene with a controlled UTC clock and checks
 * day states, grants, stored keys, colours, animations and notifications. A typical case opens the
 * calendar at a date, presses day buttons, moves the clock and compares a string with one letter
 * per day. Grants and advert requests are collected by listeners on the calendar's events, and an
 * advert request is answered at once with a claim. Stored preferences outlive a restart within a
 * case, which is how the cases check that a cycle is resumed.
 */
#include <string>
#include <vector>

#include "CalendarScene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/Colors.h"
#include "garage/DailyRewardSystem.h"

using Orvex::DailyRewardSystem;

namespace {

// D: the UTC date of the first claim in every case.
const DateTime D(2031, 3, 10);

// granted and adverts record the ids in the order the events fire. They cover the time since the
// last Open or Reopen, so after a restart they hold new claims only.
class DailyRewardTest : public RewardTest {
protected:
    // Loads the calendar at `utc` (the stand-in answers the systems' own time query too).
    void Open(DateTime utc, const CalendarOptions& options = {}) {
        // Kept so that Reopen can load the same scene again without being given the options.
        this->options = options;
        // The clock is set before the scene loads, so the calendar's first look at the date
        // already sees this time.
        SetUtc(utc);
        Load(CalendarScene(options));
        Settle();
        calendar = DailyRewardSystem::Instance();
        ASSERT_TRUE(calendar);
        // Each load brings a new calendar, so the listeners are added again every time, and before
        // any day can be pressed.
        calendar->receiveDailyReward.AddListener([this](const std::string& id) { granted.push_back(id); });
        // What the reward layer does after a watched advert: claims the day of that id.
        calendar->watchAdvert.AddListener([this](const std::string& id) {
            adverts.push_back(id);
            calendar->ReceiveDailyReward(id);
        });
        // Opens the panel that holds the day buttons. While offline the menu button is off and
        // this click has no effect, so such a case must open the panel itself.
        Click("Canvas/Open");
    }
    void Reopen(DateTime utc) {
        Restart();
        granted.clear();
        adverts.clear();
        Open(utc, options);
    }
    // Sets the clock so that it reads `utc` once the calendar's minute poll has run.
    void MoveTo(DateTime utc) {
        // The 61 seconds are one more than the poll interval, so a poll falls within the run. For
        // a target of 09:00:00 the clock starts at 08:58:59. Animations also advance by those 61
        // seconds.
        SetUtc(utc.AddSeconds(-61));
        Run(61.0f);
    }
    void ClaimDay(int day) { Click("Canvas/Panel/Day" + std::to_string(day)); }

    // One letter per day: T today, R received, M missed (advert), F future.
    std::string States() const {
        std::string states;
        for (int i = 0; i < int(calendar->dailyRewards.size()); ++i) {
            switch (calendar->StateOf(i)) {
                case DailyRewardSystem::DayState::Today:
                    states += 'T';
                    break;
                case DailyRewardSystem::DayState::Received:
                    states += 'R';
                    break;
                case DailyRewardSystem::DayState::Missed:
                    states += 'M';
                    break;
                case DailyRewardSystem::DayState::Future:
                    states += 'F';
                    break;
            }
        }
        return states;
    }
    // The default of -9 tells a missing key from a stored 0, which a plain default of 0 would
    // hide.
    static int Key(const std::string& key) { return PlayerPrefs::GetInt(key, -9); }

    CalendarOptions options;
    Ref<DailyRewardSystem> calendar;
    std::vector<std::string> granted;
    std::vector<std::string> adverts;
};

TEST_F(DailyRewardTest, TheCycleWalksUtcDatesWithMissedDaysAndTheLastDayGuard) {
    // The rows run in order on one calendar, each building on the claims before it, so a row
    // cannot be moved or dropped alone.
    struct Step {
        int day;  // days after D
        int hour, minute;
        int claim;  // day button to press (0: none)
        const char* states;
        const char* granted;  // the ids granted so far, joined by spaces
        const char* why;
    };
    const Step steps[] = {
        {0, 23, 59, 1, "RFFFFFF", "money", "day 1 claimed at 23:59 starts the cycle"},
        {1, 0, 1, 0, "RTFFFFF", "money", "two minutes later it is the next date: day 2 is today"},
        {1, 0, 2, 2, "RRFFFFF", "money card_a", "day 2 claimed"},
        {3, 12, 0, 0, "RRMTFFF", "money card_a", "D + 2 skipped: day 3 waits for an advert, day 4 is today"},
        {3, 12, 1, 4, "RRMRFFF", "money card_a more_money", ""},
        {4, 12, 0, 5, "RRMRRFF", "money card_a more_money card_c", ""},
        {5, 12, 0, 6, "RRMRRRF", "money card_a more_money card_c card_d", ""},
        {6, 12, 0, 7, "RRMRRRT", "money card_a more_money card_c card_d",
         "day 3 still missed: the last day is refused"},
        {6, 12, 1, 3, "RRRRRRT", "money card_a more_money card_c card_d card_b", "the advert recovers day 3"},
        {6, 12, 2, 7, "RRRRRRR", "money card_a more_money card_c card_d card_b gold",
         "now the last day is granted"},
        {7, 0, 1, 0, "TFFFFFF", "money card_a more_money card_c card_d card_b gold",
         "D + 7: the cycle is wiped"},
    };
    // A minute before the first step, so the calendar is open before day 1 is claimed at 23:59.
    Open(D + TimeSpan::FromHours(23) + TimeSpan::FromMinutes(58));
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string("D+") + std::to_string(step.day) + " " + std::to_string(step.hour) + ":" +
                     std::to_string(step.minute) + " " + step.why);
        MoveTo(D.AddDays(step.day) + TimeSpan::FromHours(step.hour) + TimeSpan::FromMinutes(step.minute));
        if (step.claim > 0) ClaimDay(step.claim);
        // Compared after the claim, so a row that presses a button lists the resulting state: on D
        // + 3 at 12:01, day 4 has turned from T to R.
        EXPECT_EQ(States(), step.states);
        std::string joined;
        // The space goes before every id but the first, so the text has none at its end.
        for (const auto& id : granted) joined += (joined.empty() ? "" : " ") + id;
        EXPECT_EQ(joined, step.granted);
    }
    EXPECT_EQ(adverts, std::vector<std::string>{"card_b"})
        << "only the missed day's button asks for an advert";
    // After the wipe days 2 to 7 are future days and are stored as 0, while day 1 is today's open
    // day and has no key yet.
    for (int day = 1; day <= 7; ++day) {
        EXPECT_EQ(Key(DailyRewardSystem::TakenKey(day)), day == 1 ? -9 : 0)
            << "wiped, then refreshed: day " << day;
        EXPECT_FALSE(PlayerPrefs::HasKey(DailyRewardSystem::WatchedKey(day)));
    }
    // The start date goes with the wipe; the next cycle is counted from its own first claim.
    EXPECT_FALSE(PlayerPrefs::HasKey(DailyRewardSystem::FirstClaimKey));
}

TEST_F(DailyRewardTest, TheLastDayWithAMissedDayShowsTheSnackbarAndGrantsNothing) {
    Open(D.AddHours(9));
    ClaimDay(1);
    MoveTo(D.AddDays(6).AddHours(9));  // days 2 to 6 missed
    EXPECT_EQ(States(), "RMMMMMT");
    // One for each M in the string above, days 2 to 6. The last day is refused while this count is
    // above zero.
    EXPECT_EQ(calendar->numberOfDailyRewardAd, 5);
    ClaimDay(7);
    EXPECT_EQ(granted, std::vector<std::string>{"money"});
    ASSERT_FALSE(Orvex::Snackbar::QueuedTexts().empty());
    EXPECT_EQ(Orvex::Snackbar::QueuedTexts().back(), DailyRewardSystem::LastDayMessage);
    EXPECT_EQ(Key("DailyReward_DAYS"), 7) << "written on every claim attempt, the refused one too";
    EXPECT_EQ(Key(DailyRewardSystem::TakenKey(7)), 0);
    // A recovered day gets both keys and no longer counts against the last day.
    ClaimDay(2);
    EXPECT_EQ(Key(DailyRewardSystem::TakenKey(2)), 1);
    EXPECT_EQ(Key(DailyRewardSystem::WatchedKey(2)), 1);
    // Down by one, from 5 to 4, since one of the missed days has been recovered.
    EXPECT_EQ(calendar->numberOfDailyRewardAd, 4);
}

TEST_F(DailyRewardTest, DayControlColoursAndStateIconsFollowTheDay) {
    Open(D.AddHours(9));
    ClaimDay(1);
    // Two days after the first claim the calendar shows all four states at once: day 1 received, 2
    // missed, 3 today and 4 future.
    MoveTo(D.AddDays(2).AddHours(9));
    const auto state = [](int day) {
        return Find<Image>("Canvas/Panel/Day" + std::to_string(day) + "/State");
    };
    const auto button = [](int day) { return Find<Button>("Canvas/Panel/Day" + std::to_string(day)); };
    EXPECT_EQ(state(1)->color, Orvex::Colors::GetColorFromPool("#00FF0080")) << "received";
    EXPECT_EQ(state(2)->color, Color::white) << "missed";
    EXPECT_EQ(state(3)->color, Color::white) << "today";
    EXPECT_EQ(state(4)->color, Orvex::Colors::GetColorFromPool("#FF000080")) << "future";
    // The icon of a future day borrows the button's disabled colour although the button itself
    // stays interactable, as checked below.
    EXPECT_EQ(Find<Image>("Canvas/Panel/Day4/Icon")->color, button(4)->colors.disabledColor);
    EXPECT_FALSE(button(1)->interactable());
    EXPECT_TRUE(button(2)->interactable());
    EXPECT_TRUE(button(4)->interactable()) << "a future day is pressable but does nothing";
    EXPECT_EQ(Find<Text>("Canvas/Panel/Day3/Name")->text(), "Name of card_b");
    ClaimDay(4);
    EXPECT_EQ(granted, std::vector<std::string>{"money"});
    EXPECT_EQ(Key(DailyRewardSystem::TakenKey(4)), 0);
    // The stored 0 is the mark: a day that was never marked would read -9 here.
    EXPECT_EQ(Key(DailyRewardSystem::WatchedKey(2)), 0) << "a missed day is marked";
}

TEST_F(DailyRewardTest, AClaimShowsTheReceivedPanelOnItsTimeline) {
    Open(D.AddHours(9));
    ClaimDay(1);
    EXPECT_TRUE(Active("Canvas/Received"));
    EXPECT_EQ(Find<Text>("Canvas/Received/Name")->text(), "Name of money");
    EXPECT_EQ(Find<Text>("Canvas/Received/Description")->text(), "About money");
    const Ref<CanvasGroup> group = Find<CanvasGroup>("Canvas/Received");
    const Ref<Transform> icon = FindAny("Canvas/Received/Icon")->transform();
    Run(0.26f, 0.02f);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f) << "faded in over 0.25 s";
    Run(0.3f, 0.02f);
    EXPECT_NEAR(icon->localScale().x, 1.0f, 1e-4f) << "grown from 0.5 to 1 over 0.5 s";
    // Brings the total to 0.26 + 0.3 + 4.3 = 4.86 s, just short of the 5 s limit. The next run
    // takes it to 5.46 s, which leaves time for the fade as well.
    Run(4.3f, 0.02f);
    EXPECT_TRUE(Active("Canvas/Received")) << "still open before 5 s";
    Run(0.6f, 0.02f);
    EXPECT_FALSE(Active("Canvas/Received")) << "faded out and hidden after 5 s";
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_NEAR(icon->localScale().x, 0.5f, 1e-4f) << "icon back to its start scale";

    // Hidden while fading out and shown again at once: the old fade must not hide the new showing.
    const Ref<GameObject> panel = FindAny("Canvas/Received");
    panel->SetActive(true);
    // Stops 0.1 s after the 5 s mark, while the panel is still fading out.
    Run(5.1f, 0.02f);
    panel->SetActive(false);
    panel->SetActive(true);
    // Long enough for the interrupted fade to have hidden the panel if it were still running, and
    // for the new fade-in of 0.25 s to finish.
    Run(0.5f, 0.02f);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
}

TEST_F(DailyRewardTest, TheMenuIconsGreyOutOffline) {
    using namespace RewardScenes;
    // The icons component needs no calendar: two images and two colours are enough, and it follows
    // the reachability setting while running.
    Load({{"objects",
           {Node("Icons", {{{"type", "Orvex.RewardPanelButtonIcons"},
                            {"fields",
                             {{"dailyRewardIcon", Link("Daily", "Image")},
                              {"spinWheelIcon", Link("Wheel", "Image")},
                              {"interactibleColor", {{"r", 1}, {"g", 1}, {"b", 1}, {"a", 1}}},
                              {"nonInteractibleColor", {{"r", 0.5}, {"g", 0.5}, {"b", 0.5}, {"a", 1}}}}}}}),
            Node("Daily", {{{"type", "RectTransform"}}, {{"type", "Image"}}}),
            Node("Wheel", {{{"type", "RectTransform"}}, {{"type", "Image"}}})}}});
    Settings::SetOverride("services.reachability", "none");
    Run(0.1f, 0.02f);
    EXPECT_EQ(Find<Image>("Daily")->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(Find<Image>("Wheel")->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    Settings::SetOverride("services.reachability", "local");
    Run(0.1f, 0.02f);
    EXPECT_EQ(Find<Image>("Daily")->color, Color::white);
    EXPECT_EQ(Find<Image>("Wheel")->color, Color::white);
}

TEST_F(DailyRewardTest, ARepeatedIdNeverGrantsAReceivedDayAgain) {
    CalendarOptions repeated;
    // "money" is the reward of both day 1 and day 3, so an id alone does not tell which day is
    // claimed.
    repeated.ids = {"money", "card_a", "money", "card_b", "card_c", "card_d", "gold"};
    Open(D.AddHours(9), repeated);
    ClaimDay(1);
    // No day fits: day 1 is already received and day 3 is still in the future.
    calendar->ReceiveDailyReward("money");  // the same id again, as an advert reward would
    EXPECT_EQ(granted, std::vector<std::string>{"money"});
    EXPECT_TRUE(log.AnyContains("no day of reward \"money\"")) << "ignored with a warning";
    EXPECT_EQ(PlayerPrefs::GetString(DailyRewardSystem::FirstClaimKey), (D.AddHours(9)).ToString())
        << "the cycle was not restarted";
    // Day 2 is now missed and day 3 is today, so the repeated id has one open day to go to.
    MoveTo(D.AddDays(2).AddHours(9));
    calendar->ReceiveDailyReward("money");
    EXPECT_EQ(States(), "RMRFFFF") << "the claim went to day 3, today, not to day 1";
    EXPECT_EQ(granted, (std::vector<std::string>{"money", "money"}));
    calendar->ReceiveDailyReward("gold");
    EXPECT_EQ(granted.size(), 2u) << "a future day's id is not open to a claim";
}

TEST_F(DailyRewardTest, AClockBehindTheFirstClaimKeepsTheDayAndItsClaims) {
    Open(D.AddHours(9));
    ClaimDay(1);
    MoveTo(D.AddDays(1).AddHours(9));
    ClaimDay(2);
    MoveTo(D.AddDays(2).AddHours(9));
    ClaimDay(3);
    // A restart whose clock reads two days before the first claim (the device clock before the
    // network time answers).
    Reopen(D.AddDays(-2));
    // The clock is two days before the first claim, yet the day index stays at 0 and does not
    // become -2.
    EXPECT_EQ(calendar->daysOfDailyReward, 0);
    // Received days stay received even when they lie ahead of the current day, so a clock that is
    // behind cannot open them for a second grant.
    EXPECT_EQ(States(), "RRRFFFF");
    for (int day = 1; day <= 3; ++day) EXPECT_EQ(Key(DailyRewardSystem::TakenKey(day)), 1) << day;
    // The network answers with the real date: the next poll of the day loop catches up.
    MoveTo(D.AddDays(3).AddHours(9));
    EXPECT_EQ(States(), "RRRTFFF");
}

TEST_F(DailyRewardTest, AnUnreadableFirstClaimTimeStartsANewCycleWithOneError) {
    // The keys are written before the calendar loads: a start time that does not parse, with days
    // 1 and 2 stored as taken.
    PlayerPrefs::SetString(DailyRewardSystem::FirstClaimKey, "31/31/31 99:99");
    PlayerPrefs::SetInt(DailyRewardSystem::TakenKey(1), 1);
    PlayerPrefs::SetInt(DailyRewardSystem::TakenKey(2), 1);
    Open(D.AddHours(9));
    int errors = 0;
    // Each comparison adds 0 or 1, so the sum counts the lines with this message and ignores other
    // errors.
    for (const auto& line : log.errors) errors += line.find("first claim does not read") != std::string::npos;
    EXPECT_EQ(errors, 1);
    // The old taken keys are dropped along with the unreadable time; had they counted, the string
    // would start with RR.
    EXPECT_EQ(States(), "TFFFFFF");
    EXPECT_FALSE(PlayerPrefs::HasKey(DailyRewardSystem::FirstClaimKey));
    ClaimDay(1);
    EXPECT_EQ(granted, std::vector<std::string>{"money"});
}

TEST_F(DailyRewardTest, TheRandomOrderAndLastDayStayAcrossRestartsUntilTheWipe) {
    // Set before the calendar opens, because the order is drawn on the first start.
    Settings::SetOverride("rewards.randomSeed", "1234");
    CalendarOptions shuffled;
    shuffled.randomOrder = true;
    // Six ids in random order plus one drawn from the last-day pool make the seven days checked
    // below.
    shuffled.ids = {"a", "b", "c", "d", "e", "f"};
    shuffled.lastDay = {"big1", "big2", "big3"};
    Open(D.AddHours(9), shuffled);
    // Reads through the calendar member at the time of the call, so after Reopen it describes the
    // new calendar and not the one from before the restart.
    const auto order = [this] {
        std::string ids;
        for (const auto& reward : calendar->dailyRewards) ids += reward.id + " ";
        return ids;
    };
    const std::string first = order();
    ASSERT_EQ(calendar->dailyRewards.size(), 7u);
    EXPECT_EQ(Key("isShuffled"), 1);
    ClaimDay(1);
    Settings::SetOverride("rewards.randomSeed", "99");  // another seed would draw another order
    Reopen(D.AddDays(1).AddHours(9));
    EXPECT_EQ(order(), first);
    EXPECT_EQ(States(), "RTFFFFF");
    Reopen(D.AddDays(7).AddHours(9));
    // Gives the wipe and the new shuffle time to run after the load, before the states are read.
    Run(0.1f);
    EXPECT_EQ(States(), "TFFFFFF") << "wiped on D + 7";
    EXPECT_EQ(Key("isShuffled"), 1) << "and shuffled again";
}

TEST_F(DailyRewardTest, TodaysClaimAloneSchedulesTheNotification) {
    Open(D.AddHours(9));
    EXPECT_FALSE(Scheduled(1));
    // Taken just before the claim as the base for the fire time. The tolerance of 0.01 hours, 36
    // seconds, covers the time the claim itself takes.
    const DateTime before = DateTime::Now();
    ClaimDay(1);
    const auto notification = Scheduled(1);
    ASSERT_TRUE(notification);
    EXPECT_EQ(notification->title, "Daily Reward");
    EXPECT_EQ(notification->text, "Daily reward is ready!");
    EXPECT_EQ(notification->smallIcon, "small_icon");
    EXPECT_EQ(notification->largeIcon, "large_icon");
    EXPECT_EQ(notification->channelId, "1");
    ASSERT_TRUE(notification->fireTime);
    EXPECT_NEAR((*notification->fireTime - before).TotalHours(), 23.0, 0.01) << "local time, 23 hours on";
    // One matching channel is enough, whatever others are registered and in whatever order.
    bool described = false;
    for (const auto& channel : LocalNotifications::Channels())
        described |= channel.id == "1" && channel.description == "Generic notifications";
    EXPECT_TRUE(described);
    EXPECT_FALSE(Scheduled(0)) << "the wheel's id is not touched";
    // A missed day claimed through the advert leaves the schedule alone.
    MoveTo(D.AddDays(2).AddHours(9));
    // Removes the notification left from day 1's claim, so one found afterwards could only come
    // from the advert claim.
    LocalNotifications::CancelAll();
    ClaimDay(2);
    EXPECT_EQ(granted.size(), 2u);
    EXPECT_FALSE(Scheduled(1));
}

TEST_F(DailyRewardTest, OfflineTheMenuButtonIsOffAndNothingPulsesButClaimsWork) {
    // Set before Open so that the calendar starts offline.
    Settings::SetOverride("services.reachability", "none");
    Open(D.AddHours(9));
    Run(0.5f, 0.02f);
    EXPECT_FALSE(Find<Button>("Canvas/Open")->interactable());
    EXPECT_EQ(FindAny("Canvas/Pulse")->transform()->localScale(), Vector3::one) << "no pulse";
    // Called directly because the menu button is off and the click in Open did not show the panel;
    // the day buttons need it open.
    calendar->OpenDailyRewardPanel();
    Frame();
    ClaimDay(1);
    EXPECT_EQ(granted, std::vector<std::string>{"money"});
    Settings::SetOverride("services.reachability", "");
    Run(0.1f, 0.02f);
    EXPECT_TRUE(Find<Button>("Canvas/Open")->interactable());
}

TEST_F(DailyRewardTest, TodaysWaitingRewardPulsesUpInOneSecondAndDownInTwo) {
    Open(D.AddHours(9));
    const Ref<Transform> icon = FindAny("Canvas/Pulse")->transform();
    std::vector<std::pair<double, float>> samples;
    // 500 frames of 0.01 s cover 5 s. One pulse lasts 3 s, so the samples hold a full rise and
    // fall and the next rise.
    for (int i = 0; i < 500; ++i) {
        Frame(0.01f);
        samples.emplace_back(Time::timeAsDouble(), icon->localScale().x);
    }
    // Only the first half, 2.5 s, is searched, so the equally high peak of the next pulse, about 3
    // s later, is out of reach.
    std::size_t peak = 0;
    for (std::size_t i = 0; i < samples.size() / 2; ++i)
        if (samples[i].second > samples[peak].second) peak = i;
    EXPECT_NEAR(samples[peak].second, 1.3f, 1e-3f);
    // The first sample back at normal size ends the shrink; the small margin over 1 allows for
    // float rounding.
    std::size_t down = peak;
    while (down < samples.size() && samples[down].second > 1.0001f) ++down;
    // Without this check a pulse that never came down would make the next line read past the end
    // of the samples.
    ASSERT_LT(down, samples.size());
    EXPECT_NEAR(samples[down].first - samples[peak].first, 2.0, 0.05) << "shrinks over 2 s";
    std::size_t next = down;
    for (std::size_t i = down; i < samples.size(); ++i)
        if (samples[i].second > samples[next].second) next = i;
    EXPECT_NEAR(samples[next].first - samples[down].first, 1.0, 0.08) << "grows again over 1 s";
    ClaimDay(1);
    // 3.5 s is longer than a whole pulse, so the one under way at the claim can finish, and a
    // further one would show as a scale other than 1.
    Run(3.5f, 0.05f);
    EXPECT_EQ(icon->localScale(), Vector3::one) << "the pulse ends after its shrink once claimed";
}

}  // namespace

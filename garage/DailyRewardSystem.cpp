/*
 * Keeps a reward calendar in step with the stored preferences and the clock. Start builds the
 * calendar and, once day 1 has been claimed, runs a loop that measures the day number; a new day
 * rebuilds the calendar, and the end of the cycle wipes the stored keys and begins again.
 * DailyRewardData loads the received and watched flags from the preferences, so a change that is
 * not written to its key is lost at the next refresh. Positions are 0-based in the vectors, while
 * the day keys count from 1.
 */
#include "garage/DailyRewardSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/BackButtonHistoryManager.h"
#include "foundation/TimeManager.h"
#include "foundation/Utils.h"
#include "garage/RewardPulse.h"
#include "garage/RewardRandom.h"
#include "garage/RewardSprite.h"

namespace Orvex {

namespace {
constexpr const char* Tag = "DailyRewardSystem";
}

// Times of day are dropped before subtracting: a first claim at 23:50 and a `now` of 00:10 the
// next day give 1, although only 20 minutes have passed. In test mode the seconds component wraps
// each minute, so a distance of 65 seconds gives 5.
int DailyRewardSystem::DayNumber(DateTime first, DateTime now, bool test) {
    if (test) return (now - first).Seconds();
    return (now.Date() - first.Date()).Days();
}

void DailyRewardSystem::Awake() {
    SetFrameSteps(FrameSteps::Update);
    // Done in Awake so that it comes before any shuffle made by Start.
    RewardRandom::SeedFromSettings();
}

void DailyRewardSystem::Start() {
    // The network time may answer after the first measurement (made on the device's clock): the
    // calendar is measured again as soon as it does, rather than at the next minute of the loop.
    const Ref<DailyRewardSystem> self(this);
    TimeManager::GetUtcTimeAsync([self](bool corrected) {
        if (!corrected || !self || !self->isActiveAndEnabled()) return;
        // Only an existing loop is restarted. If the answer comes before there is one, Start or
        // the first claim will launch it later, and it measures at once.
        if (self->dayLoop) {
            self->StopCoroutine(self->dayLoop);
            self->StartDayLoop();
        }
    });
    // Has to come before the calendar is built, because shuffling replaces `dailyRewards`.
    if (randomOrder) ShuffleRandomRewards();
    if (dailyRewardButtons.size() < dailyRewards.size())
        Log::Error(Tag, "{0}: fewer day buttons than days; the days without a button are not shown", name());
    CreateAndControlDailyRewards();
    // Until day 1 is claimed there is no origin to count from, and ReceiveDailyReward starts the
    // loop at that claim. The flag tested here was loaded by the build above, so the order
    // matters.
    if (PlayerPrefs::HasKey(TakenKey(1)) && !dailyRewards.empty() && dailyRewards[0].isReceived)
        StartDayLoop();
}

void DailyRewardSystem::Update() {
    // Frame times add up until the interval is reached, then start again from zero. At 60 frames a
    // second, about 0.0167 s each, the default 0.03 s means a connection check on every second
    // frame.
    dailyRewardUpdateTime += Time::deltaTime();
    if (dailyRewardUpdateTime < updateCheckForDailyReward) return;
    dailyRewardUpdateTime = 0.0f;
    if (dailyRewardPanelButton) dailyRewardPanelButton->SetInteractable(Utils::IsConnectedToInternet());
}

// Positions below this have both a reward and a button, so loops that index both vectors use it as
// their bound: seven rewards and five buttons give 5.
int DailyRewardSystem::Count() const {
    return int(std::min(dailyRewards.size(), dailyRewardButtons.size()));
}

// Reloads the origin of the day count. The member stays empty whenever this returns false, so
// callers test the result before they measure days.
bool DailyRewardSystem::ReadFirstClaim() {
    firstDailyRewardReceiveTime.reset();
    if (!PlayerPrefs::HasKey(FirstClaimKey)) return false;
    const std::optional<DateTime> stored = DateTime::Parse(PlayerPrefs::GetString(FirstClaimKey));
    if (!stored) {
        // Unreadable: as if no day had been claimed. The cycle's keys go with it, so the error is
        // logged once and the calendar is consistent again.
        Log::Error(Tag, "the stored time of the first claim does not read; a new cycle starts");
        for (int day = 1; day <= int(dailyRewards.size()); ++day) {
            PlayerPrefs::DeleteKey(TakenKey(day));
            PlayerPrefs::DeleteKey(WatchedKey(day));
        }
        PlayerPrefs::DeleteKey(FirstClaimKey);
        daysOfDailyReward = 0;
        return false;
    }
    // The ticks are kept as read and only labelled UTC, matching the UtcNow text stored at the
    // claim; a zone conversion here would move the day boundary.
    firstDailyRewardReceiveTime = DateTime(stored->Ticks(), DateTimeKind::Utc);
    return true;
}

// Measures the distance from the first claim in both modes, not just in test mode, and leaves it
// in `differenceDay` and `difference`. It returns false only when no first claim is loaded, so
// ReadFirstClaim has to run before it.
bool DailyRewardSystem::IsTest() {
    if (!firstDailyRewardReceiveTime) return false;
    const DateTime now = TimeManager::UtcNow();
    differenceDay = testDailyReward ? now - *firstDailyRewardReceiveTime
                                    : now.Date() - firstDailyRewardReceiveTime->Date();
    difference = DayNumber(*firstDailyRewardReceiveTime, now, testDailyReward);
    return true;
}

void DailyRewardSystem::DailyRewardData() {
    // A clock behind the first claim (negative day) leaves the day number as it was.
    if (ReadFirstClaim() && IsTest() && difference >= 0) daysOfDailyReward = difference;
    for (int i = 0; i < int(dailyRewards.size()); ++i) {
        // A missing key reads as -1 and counts as false just like a stored 0; only 1 sets the
        // flag.
        dataHasKeyControl = PlayerPrefs::GetInt(TakenKey(i + 1), -1);
        dataHasKeyControl_2 = PlayerPrefs::GetInt(WatchedKey(i + 1), -1);
        dailyRewards[std::size_t(i)].isReceived = dataHasKeyControl == 1;
        dailyRewards[std::size_t(i)].adsWatched = dataHasKeyControl_2 == 1;
    }
    if (daysOfDailyReward < int(dailyRewards.size())) {
        // Counts the days before today whose advert key is not 1, and a count above zero blocks
        // the last reward. With today at position 3 and only day 2 unmarked, the count is 1. Past
        // the end of the cycle the count is left as it was, which also keeps the index in range.
        numberOfDailyRewardAd = 0;
        for (int i = 0; i < daysOfDailyReward; ++i)
            if (!dailyRewards[std::size_t(i)].adsWatched) ++numberOfDailyRewardAd;
    }
}

void DailyRewardSystem::CreateAndControlDailyRewards() {
    // The data is loaded before and after the loop. The day control decides from the flags in
    // memory but writes taken and watched keys as it goes, and the second load brings the flags
    // and the advert count in line with those writes.
    DailyRewardData();
    for (int i = 0; i < Count(); ++i) {
        dailyRewardButtons[std::size_t(i)].rewardID = dailyRewards[std::size_t(i)].id;
        DailyRewardsDaysControl(i);
        ChangeDailyRewardsIconAndName(i);
    }
    DailyRewardData();
}

void DailyRewardSystem::StartDayLoop() {
    // Stopping the old loop first keeps a single one running, however often this is called.
    if (dayLoop) StopCoroutine(dayLoop);
    dayLoop = StartCoroutine(RewardLoopTime());
}

// Measures at once, then every 60 s, or every 0.1 s in test mode. It ends when there is no
// readable first claim or after it has wiped a finished cycle; the next claim of day 1 starts it
// again.
Coroutine DailyRewardSystem::RewardLoopTime() {
    const int n = int(dailyRewards.size());
    while (true) {
        if (!ReadFirstClaim() || !IsTest()) co_return;
        // Rebuilds only when the day number has changed. With seven rewards, a move from 2 to 3
        // refreshes the calendar and 7 or more ends the cycle, while 0 or a negative number just
        // waits for the next measurement.
        if (difference > 0 && difference < n && difference != daysOfDailyReward) {
            daysOfDailyReward = difference;
            if (Utils::IsConnectedToInternet()) StartPulse();
            CreateAndControlDailyRewards();
        } else if (difference >= n) {
            WhenTheNextLoopComes();
            co_return;
        }
        co_await WaitForSeconds(testDailyReward ? 0.1f : 60.0f);
    }
}

void DailyRewardSystem::WhenTheNextLoopComes() {
    // Runs while `dailyRewards` still holds the finished cycle, since its ids name the index keys
    // to delete and the shuffle below clears the vector.
    for (int i = 0; i < int(dailyRewards.size()); ++i) {
        PlayerPrefs::DeleteKey(TakenKey(i + 1));
        PlayerPrefs::DeleteKey(WatchedKey(i + 1));
        PlayerPrefs::DeleteKey(dailyRewards[std::size_t(i)].id + "_index");
    }
    PlayerPrefs::DeleteKey(FirstClaimKey);
    // With this mark gone, ShuffleRandomRewards draws a new order instead of restoring the old
    // one.
    PlayerPrefs::DeleteKey(ShuffledKey);
    PlayerPrefs::DeleteKey(LastDayIndexKey);
    if (randomOrder) ShuffleRandomRewards();
    // Reset by hand because, with the first claim deleted, DailyRewardData no longer sets the day
    // number; the old value would show day 1 as missed.
    daysOfDailyReward = 0;
    CreateAndControlDailyRewards();
}

void DailyRewardSystem::StartPulse() {
    // One pulse at a time: a running pulse already follows whichever day is today.
    if (pulse || !scaleIcon) return;
    const Ref<DailyRewardSystem> self(this);
    // The condition looks up today on each call instead of capturing a position, so it stays right
    // when the day changes. It is true once this object is gone, today lies past the last reward,
    // or today's reward is received.
    pulse = StartCoroutine(RewardPulse::Run(*this, scaleIcon, buttonMaxScale, [self] {
        if (!self) return true;
        const int today = self->daysOfDailyReward;
        return today >= int(self->dailyRewards.size()) || self->dailyRewards[std::size_t(today)].isReceived;
    }));
}

void DailyRewardSystem::OpenDailyRewardPanel() {
    if (dailyRewardPanel) dailyRewardPanel->SetActive(true);
    const Ref<DailyRewardSystem> self(this);
    if (const auto back = BackButtonHistoryManager::Instance())
        back->AddToBackButton(
            [self] {
                if (self) self->CloseDailyRewardPanel();
            },
            false, true);
}

void DailyRewardSystem::CloseDailyRewardPanel() {
    if (dailyRewardPanel) dailyRewardPanel->SetActive(false);
}

void DailyRewardSystem::OpenRewardTakenPanel() {
    if (rewardIsReceivedPanel) rewardIsReceivedPanel->SetActive(true);
    const Ref<DailyRewardSystem> self(this);
    if (const auto back = BackButtonHistoryManager::Instance())
        back->AddToBackButton(
            [self] {
                if (self) self->CloseRewardTakenPanel();
            },
            false, true);
}

// Closing this panel leads back to the calendar, so the handler registered here closes the
// calendar panel instead.
void DailyRewardSystem::CloseRewardTakenPanel() {
    if (rewardIsReceivedPanel) rewardIsReceivedPanel->SetActive(false);
    const Ref<DailyRewardSystem> self(this);
    if (const auto back = BackButtonHistoryManager::Instance())
        back->AddToBackButton(
            [self] {
                if (self) self->CloseDailyRewardPanel();
            },
            false, true);
}

// `position` must be a valid index into `dailyRewards`. The widgets are filled before the panel
// opens, so it comes up with this reward and not the one shown last.
void DailyRewardSystem::ShowReceivedPanel(int position) {
    const DailyReward& reward = dailyRewards[std::size_t(position)];
    if (rewardIsReceivedIcon) rewardIsReceivedIcon->sprite = RewardSprite::Of(reward.icon);
    if (rewardIsReceivedName) rewardIsReceivedName->SetText(reward.name);
    if (rewardIsReceivedDescription) rewardIsReceivedDescription->SetText(reward.description);
    OpenRewardTakenPanel();
}

void DailyRewardSystem::DailyReward::Reflect(TypeBuilder<DailyReward>& type) {
    type.Field("id", &DailyReward::id)
        .Field("name", &DailyReward::name)
        .Field("icon", &DailyReward::icon)
        .Field("description", &DailyReward::description)
        .Field("isReceived", &DailyReward::isReceived)
        .Field("adsWatched", &DailyReward::adsWatched)
        .Field("index", &DailyReward::index);
}

void DailyRewardSystem::DailyRewardButton::Reflect(TypeBuilder<DailyRewardButton>& type) {
    type.Field("rewardID", &DailyRewardButton::rewardID)
        .Field("button", &DailyRewardButton::button)
        .Field("iconImage", &DailyRewardButton::iconImage)
        .Field("stateImage", &DailyRewardButton::stateImage)
        .Field("nameText", &DailyRewardButton::nameText);
}

// The reflected names are plain strings: renaming a member does not change them, so both have to
// be edited together if they are to match.
void DailyRewardSystem::Reflect(TypeBuilder<DailyRewardSystem>& type) {
    type.Base<Behaviour>()
        .Field("testDailyReward", &DailyRewardSystem::testDailyReward)
        .Field("canvas", &DailyRewardSystem::canvas)
        .Field("randomOrder", &DailyRewardSystem::randomOrder)
        .Field("rewards", &DailyRewardSystem::rewards)
        .Field("lastDayRewards", &DailyRewardSystem::lastDayRewards)
        .Field("dailyRewards", &DailyRewardSystem::dailyRewards)
        .Field("rewardNamesIsStatic", &DailyRewardSystem::rewardNamesIsStatic)
        .Field("dailyRewardButtons", &DailyRewardSystem::dailyRewardButtons)
        .Field("receivableIcon", &DailyRewardSystem::receivableIcon)
        .Field("notReceivableIcon", &DailyRewardSystem::notReceivableIcon)
        .Field("receivedIcon", &DailyRewardSystem::receivedIcon)
        .Field("watchAdsIcon", &DailyRewardSystem::watchAdsIcon)
        .Field("dailyRewardPanelButton", &DailyRewardSystem::dailyRewardPanelButton)
        .Field("dailyRewardPanel", &DailyRewardSystem::dailyRewardPanel)
        .Field("scaleIcon", &DailyRewardSystem::scaleIcon)
        .Field("buttonMaxScale", &DailyRewardSystem::buttonMaxScale)
        .Field("receiveDailyReward", &DailyRewardSystem::receiveDailyReward)
        .Field("watchAdvert", &DailyRewardSystem::watchAdvert)
        .Field("difference", &DailyRewardSystem::difference)
        .Field("updateCheckForDailyReward", &DailyRewardSystem::updateCheckForDailyReward)
        .Field("numberOfDailyRewardAd", &DailyRewardSystem::numberOfDailyRewardAd)
        .Field("daysOfDailyReward", &DailyRewardSystem::daysOfDailyReward)
        .Field("rewardIsReceivedPanel", &DailyRewardSystem::rewardIsReceivedPanel)
        .Field("rewardIsReceivedIcon", &DailyRewardSystem::rewardIsReceivedIcon)
        .Field("rewardIsReceivedName", &DailyRewardSystem::rewardIsReceivedName)
        .Field("rewardIsReceivedDescription", &DailyRewardSystem::rewardIsReceivedDescription)
        .Field("notificationTitle", &DailyRewardSystem::notificationTitle)
        .Field("notificationText", &DailyRewardSystem::notificationText)
        .Method("ReceiveDailyReward", &DailyRewardSystem::ReceiveDailyReward)
        .Method("OpenDailyRewardPanel", &DailyRewardSystem::OpenDailyRewardPanel)
        .Method("CloseDailyRewardPanel", &DailyRewardSystem::CloseDailyRewardPanel)
        .Method("OpenRewardTakenPanel", &DailyRewardSystem::OpenRewardTakenPanel)
        .Method("CloseRewardTakenPanel", &DailyRewardSystem::CloseRewardTakenPanel);
}

}  // namespace Orvex

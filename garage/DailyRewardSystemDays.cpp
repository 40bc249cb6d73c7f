// The calendar's claims, its per-day control and the shuffled order.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/Colors.h"
#include "foundation/NotificationManager.h"
#include "foundation/TimeManager.h"
#include "foundation/Utils.h"
#include "garage/DailyRewardSystem.h"
#include "garage/RewardSprite.h"

namespace Orvex {

namespace {
constexpr const char* Tag = "DailyRewardSystem";
}

// With a day number of 2, unreceived positions 0 and 1 are Missed, 2 is Today and 3 onwards are
// Future. A position past the last reward counts as not received instead of being indexed.
DailyRewardSystem::DayState DailyRewardSystem::StateOf(int position) const {
    const bool received =
        position < int(dailyRewards.size()) && dailyRewards[std::size_t(position)].isReceived;
    // A received day stays received even when a clock behind makes it look ahead.
    if (received) return DayState::Received;
    if (position > daysOfDailyReward) return DayState::Future;
    return position < daysOfDailyReward ? DayState::Missed : DayState::Today;
}

void DailyRewardSystem::ReceiveDailyReward(const std::string& rewardID) {
    const int n = int(dailyRewards.size());
    int position = -1;
    // The search ends at today, so a future day cannot be claimed: a day number of 2 allows
    // positions 0 to 2. Skipping received days lets an id that occurs twice reach its next open
    // day.
    for (int i = 0; i < std::min(Count(), daysOfDailyReward + 1); ++i) {
        if (dailyRewardButtons[std::size_t(i)].rewardID == rewardID &&
            !dailyRewards[std::size_t(i)].isReceived) {
            position = i;
            break;
        }
    }
    if (position < 0) {
        Log::Warning(Tag, "no day of reward \"{0}\" is open to a claim; nothing is granted", rewardID);
        return;
    }
    const int day = position + 1;
    DailyReward& reward = dailyRewards[std::size_t(position)];
    // Only today's claim moves the reminder; catching up on a missed day leaves it alone. The old
    // notification is cancelled before the new one is registered.
    if (position == daysOfDailyReward) {
        NotificationManager::CancelNotification(NotificationManager::NotificationIDs::DAILY_REWARD);
        NotificationManager::RegisterNotification(NotificationManager::NotificationIDs::DAILY_REWARD,
                                                  notificationTitle, notificationText, "small_icon",
                                                  "large_icon", "hour", 23.0f, "", "Generic notifications");
    }
    PlayerPrefs::SetInt(DaysKey, daysOfDailyReward + 1);
    // The day is marked received in memory before the reward event runs, so a listener that claims
    // again can never have the same day granted twice.
    if (position == 0) {
        reward.isReceived = true;
        receiveDailyReward.Invoke(reward.id);
        PlayerPrefs::SetString(FirstClaimKey, TimeManager::UtcNow().ToString());
        ReadFirstClaim();
        PlayerPrefs::SetInt(TakenKey(1), 1);
        numberOfDailyRewardAd = 0;
        daysOfDailyReward = 0;
        ShowReceivedPanel(0);
        StartDayLoop();
    } else if (position == n - 1) {
        // Returns before the reward is marked or granted, so the last day stays open for another
        // try. With seven rewards this is position 6, and a single earlier day without its advert
        // is enough to block it.
        if (numberOfDailyRewardAd > 0) {
            Utils::ShowSnackbar(Ref<Behaviour>(this), canvas, LastDayMessage);
            return;
        }
        reward.isReceived = true;
        receiveDailyReward.Invoke(reward.id);
        PlayerPrefs::SetInt(TakenKey(day), 1);
        ShowReceivedPanel(position);
    } else {
        // Also written for a day claimed on its own date, so that it is not counted as missed once
        // the date has passed.
        if (!reward.adsWatched) PlayerPrefs::SetInt(WatchedKey(day), 1);
        ShowReceivedPanel(position);
        reward.isReceived = true;
        receiveDailyReward.Invoke(reward.id);
        PlayerPrefs::SetInt(TakenKey(day), 1);
    }
    // Reads back the keys written above and rebuilds the buttons, which shows the claimed day as
    // received and removes its click listener.
    CreateAndControlDailyRewards();
}

void DailyRewardSystem::DailyRewardsDaysControl(int position) {
    DailyRewardButton& button = dailyRewardButtons[std::size_t(position)];
    const DailyReward& reward = dailyRewards[std::size_t(position)];
    const int day = position + 1;
    if (button.button) {
        button.button->SetInteractable(!reward.isReceived);
        // This runs at every refresh, so listeners would otherwise pile up, and a day that went
        // from today to missed would still be claimed directly by a click.
        button.button->onClick.RemoveAllListeners();
    }
    const Color disabled = button.button ? button.button->colors.disabledColor : Color::white;
    const auto paint = [&](Color state, Color content) {
        if (button.stateImage) button.stateImage->color = state;
        if (button.iconImage) button.iconImage->color = content;
        if (button.nameText) button.nameText->color = content;
    };
    const Ref<DailyRewardSystem> self(this);
    // The listeners hold a copy of the id because a new shuffle replaces `dailyRewards` and would
    // leave a captured reference dangling.
    const std::string id = reward.id;
    switch (StateOf(position)) {
        case DayState::Future:
            paint(Colors::GetColorFromPool("#FF000080"), disabled);
            // Cannot overwrite a claim, since StateOf reports a received day as Received before it
            // compares positions.
            PlayerPrefs::SetInt(TakenKey(day), 0);
            break;
        case DayState::Received:
            paint(Colors::GetColorFromPool("#00FF0080"), disabled);
            // Keeps a received day out of `numberOfDailyRewardAd`, which counts past days without
            // this mark.
            PlayerPrefs::SetInt(WatchedKey(day), 1);
            break;
        case DayState::Missed:
            paint(Color::white, Color::white);
            PlayerPrefs::SetInt(WatchedKey(day), 0);
            if (button.button)
                button.button->onClick.AddListener(this, [self, id] {
                    if (self) self->watchAdvert.Invoke(id);
                });
            break;
        case DayState::Today:
            paint(Color::white, Color::white);
            if (Utils::IsConnectedToInternet()) StartPulse();
            if (button.button)
                button.button->onClick.AddListener(this, [self, id] {
                    if (self) self->ReceiveDailyReward(id);
                });
            break;
    }
}

void DailyRewardSystem::ChangeDailyRewardsIconAndName(int position) {
    DailyRewardButton& button = dailyRewardButtons[std::size_t(position)];
    const DailyReward& reward = dailyRewards[std::size_t(position)];
    if (button.iconImage) button.iconImage->sprite = RewardSprite::Of(reward.icon);
    // With static names the label keeps the text it already has.
    if (!rewardNamesIsStatic && button.nameText) button.nameText->SetText(reward.name);
    if (!button.stateImage) return;
    Ref<Texture2D> state;
    switch (StateOf(position)) {
        case DayState::Future:
            state = notReceivableIcon;
            break;
        case DayState::Received:
            state = receivedIcon;
            break;
        case DayState::Today:
            state = receivableIcon;
            break;
        case DayState::Missed:
            state = watchAdsIcon;
            break;
    }
    button.stateImage->sprite = RewardSprite::Of(state);
}

void DailyRewardSystem::ShuffleRandomRewards() {
    dailyRewards.clear();
    // The vector is cleared first because the restore appends to it. When the restore fails,
    // control falls through to a new draw.
    if (PlayerPrefs::HasKey(ShuffledKey) && RestoreShuffledOrder()) return;
    std::vector<DailyReward> order = rewards;
    Utils::Shuffle(order);
    for (int i = 0; i < int(order.size()); ++i) {
        order[std::size_t(i)].index = i;
        PlayerPrefs::SetInt(order[std::size_t(i)].id + "_index", i);
    }
    dailyRewards = std::move(order);
    // Drawn from its own pool and appended after the shuffle, so it stays last: six rewards and a
    // non-empty pool make a seven-day cycle.
    if (!lastDayRewards.empty()) {
        const int last = Random::Range(0, int(lastDayRewards.size()));
        dailyRewards.push_back(lastDayRewards[std::size_t(last)]);
        PlayerPrefs::SetInt(LastDayIndexKey, last);
    }
    // Written once the order itself is stored, since this mark makes the next call try to restore
    // it.
    PlayerPrefs::SetInt(ShuffledKey, 1);
}

bool DailyRewardSystem::RestoreShuffledOrder() {
    for (DailyReward& reward : rewards) reward.index = PlayerPrefs::GetInt(reward.id + "_index", 0);
    // Collects the rewards by stored index 0, 1, 2 and so on, stopping at the first gap. Indexes
    // 0, 2, 2 for three rewards yield one entry, and the size check below then rejects the order.
    for (int i = 0; i < int(rewards.size()); ++i) {
        const auto found = std::find_if(rewards.begin(), rewards.end(),
                                        [i](const DailyReward& reward) { return reward.index == i; });
        if (found == rewards.end()) break;
        dailyRewards.push_back(*found);
    }
    const int last = PlayerPrefs::GetInt(LastDayIndexKey, 0);
    const bool lastFits = lastDayRewards.empty() || (last >= 0 && last < int(lastDayRewards.size()));
    if (dailyRewards.size() != rewards.size() || !lastFits) {
        // Not this calendar's order (edited keys, or the scene's rewards changed): a new one is drawn.
        Log::Error(Tag, "the stored order of the rewards does not fit the calendar; it is shuffled again");
        dailyRewards.clear();
        return false;
    }
    // Appended only after the size check, which compares the shuffled part alone with `rewards`.
    if (!lastDayRewards.empty()) dailyRewards.push_back(lastDayRewards[std::size_t(last)]);
    return true;
}

}  // namespace Orvex

/*
 * Pays rewards directly by id and runs the round trip of rewarded adverts. A request passes an id
 * to ServicesManager::DisplayRewardedVideo; when onAdRewarded fires, OnAdRewarded reads the id it
 * receives to choose between the calendar and the wheel. The ids used in requests and in that
 * check must therefore stay identical.
 */
#include "game/Rewards.h"

#include "engine/core/Log.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/store/PlayerPrefs.h"
#include "game/DailyRewardRole.h"
#include "game/Player.h"
#include "game/PlayerManager.h"
#include "game/ServicesManager.h"
#include "game/SpinWheelRole.h"

namespace Orvex {

void Rewards::ReceiveReward(const std::string& rewardID) {
    const Ref<PlayerManager> manager = PlayerManager::Instance();
    // Money needs the Player object itself, while a card needs only the manager, so each branch
    // has its own check.
    if (rewardID == "money" || rewardID == "more_money") {
        const Ref<Player> player = manager ? manager->player : Ref<Player>();
        if (!player) {
            Log::Error("Rewards", "{0}: no player to pay", rewardID);
            return;
        }
        player->AddMoney(rewardID == "money" ? MoneyReward : MoreMoneyReward);
        return;
    }
    if (!manager) {
        Log::Error("Rewards", "{0}: no player to give the card to", rewardID);
        return;
    }
    // Only this id is renamed; others reach the manager unchanged.
    manager->AddCardToCurrentPlayer(rewardID == "double_job_reward_2" ? "double_job_reward" : rewardID);
}

void Rewards::ReceiveAdDailyReward(const std::string& rewardID) {
    const int days = PlayerPrefs::GetInt("DailyReward_DAYS", 1);
    ServicesManager::DisplayRewardedVideo(DailyRewardPrefix + rewardID,
                                          "DailyReward days: " + std::to_string(days));
}

void Rewards::ReceiveAdSpinWheel() {
    ServicesManager::DisplayRewardedVideo("SpinWheel", "SpinWheel");
}

void Rewards::Start() {
    // The event is static and outlives a scene's component, so the listener is registered under
    // `this` and captures nothing.
    ServicesManager::onAdRewarded.AddListener(this, [](std::string rewardID) { OnAdRewarded(rewardID); });
}

void Rewards::OnAdRewarded(const std::string& rewardID) {
    const std::string prefix = DailyRewardPrefix;
    if (rewardID.starts_with(prefix)) {
        if (const Ref<DailyRewardRole> calendar = FindInstance<DailyRewardRole>())
            calendar->ReceiveDailyReward(rewardID.substr(prefix.size()));
        return;
    }
    if (rewardID == "SpinWheel") {
        if (const Ref<SpinWheelRole> wheel = FindInstance<SpinWheelRole>()) wheel->SpinAfterWatchAdvert();
    }
}

void Rewards::Reflect(TypeBuilder<Rewards>& type) {
    type.Base<Behaviour>()
        .Method("ReceiveReward", &Rewards::ReceiveReward)
        .Method("ReceiveAdDailyReward", &Rewards::ReceiveAdDailyReward)
        .Method("ReceiveAdSpinWheel", &Rewards::ReceiveAdSpinWheel);
}

}  // namespace Orvex

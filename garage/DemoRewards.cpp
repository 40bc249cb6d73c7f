/*
 * Passes finished adverts on to the reward systems: with an id the calendar day is claimed,
 * without one the wheel spins. A system that has no instance is skipped, and ReceiveReward only
 * logs.
 */
#include "garage/DemoRewards.h"

#include "engine/core/Log.h"
#include "engine/scene/Reflection.h"
#include "garage/DailyRewardSystem.h"
#include "garage/SpinWheelSystem.h"

namespace Orvex {

void DemoRewards::ReceiveAdReward(const std::string& rewardID) {
    Log::Info(Tag, "Watched Ad");
    if (const auto calendar = DailyRewardSystem::Instance()) calendar->ReceiveDailyReward(rewardID);
}

void DemoRewards::ReceiveAdReward() {
    Log::Info(Tag, "Watched Ad");
    if (const auto wheel = SpinWheelSystem::Instance()) wheel->SpinAfterWatchAdvert();
}

void DemoRewards::ReceiveReward(const std::string& rewardID) {
    Log::Info(Tag, "Reward: {0}", rewardID);
}

void DemoRewards::Reflect(TypeBuilder<DemoRewards>& type) {
    // The lambdas pick between the two ReceiveAdReward overloads, which are registered under
    // different names to stay distinguishable.
    type.Base<Behaviour>()
        .Method("ReceiveAdReward", [](DemoRewards& self, const std::string& id) { self.ReceiveAdReward(id); })
        .Method("ReceiveAdSpinReward", [](DemoRewards& self) { self.ReceiveAdReward(); })
        .Method("ReceiveReward", &DemoRewards::ReceiveReward);
}

}  // namespace Orvex

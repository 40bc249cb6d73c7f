#pragma once
#include <string>

#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneSingleton.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// Turns reward ids into money or cards, and hands the rewards of the calendar's and the wheel's
// adverts (paid by the services glue) back to them.
// - "money" +2500, "more_money" +5000, "double_job_reward_2" one "double_job_reward" card, any other
//   id one card of that id; an id that names no card changes nothing, with one logged error.
class Rewards : public Behaviour, public SceneSingleton<Rewards> {
public:
    static constexpr int MoneyReward = 2500;
    static constexpr int MoreMoneyReward = 5000;
    static constexpr const char* DailyRewardPrefix = "DailyReward_";

    void ReceiveReward(const std::string& rewardID);
    // Asks for the calendar's advert reward of this id.
    void ReceiveAdDailyReward(const std::string& rewardID);
    // Asks for the wheel's advert spin.
    void ReceiveAdSpinWheel();
    // The listener of the glue's advert rewards.
    static void OnAdRewarded(const std::string& rewardID);

    static void Reflect(TypeBuilder<Rewards>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
    void Start() override;
};

}  // namespace Orvex

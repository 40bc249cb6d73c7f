#pragma once
#include <string>

#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// A stand-in listener for the calendar's and the wheel's events until the game's reward layer
// handles them: it logs what it gets and grants an advert's reward at once. The registry has one
// method per name, so the wheel's form without an id is bound as "ReceiveAdSpinReward".
class DemoRewards : public Behaviour {
public:
    static constexpr const char* Tag = "DemoRewards";

    // "Watched Ad", then claims the calendar day of that id.
    void ReceiveAdReward(const std::string& rewardID);
    // "Watched Ad", then the wheel's advert spin.
    void ReceiveAdReward();
    // "Reward: <id>".
    void ReceiveReward(const std::string& rewardID);

    static void Reflect(TypeBuilder<DemoRewards>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

}  // namespace Orvex

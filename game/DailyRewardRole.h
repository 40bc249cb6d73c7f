#pragma once
#include <string>

namespace Orvex {

// What the reward layer uses of the daily reward calendar; the garage's calendar implements it.
class DailyRewardRole {
public:
    virtual ~DailyRewardRole() = default;
    // Claims the calendar day of this reward id after its advert.
    virtual void ReceiveDailyReward(const std::string& rewardID) = 0;
};

}  // namespace Orvex

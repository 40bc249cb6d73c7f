/*
 * Follows a reward from its id to what the player receives. A direct call to Rewards changes money
 * and cards at once. An advert takes a longer path: ServicesManager keeps the id until its next
 * timed step, then raises onAdRewarded, and the reward layer passes the id on to the calendar or
 * the wheel. Tests of that path must therefore run frames before they look at the fakes.
 */
#include <gtest/gtest.h>

#include "engine/store/PlayerPrefs.h"
#include "game/DailyRewardRole.h"
#include "game/Player.h"
#include "game/PlayerManager.h"
#include "game/Rewards.h"
#include "game/SpinWheelRole.h"
#include "tests/game/ServicesFixtures.h"
#include "tests/support/LogRecorder.h"

namespace Orvex {
namespace {

class FakeCalendar : public Behaviour, public DailyRewardRole {
public:
    std::vector<std::string> received;
    void ReceiveDailyReward(const std::string& rewardID) override { received.push_back(rewardID); }
};

class FakeWheel : public Behaviour, public SpinWheelRole {
public:
    int spins = 0;
    void SpinAfterWatchAdvert() override { ++spins; }
};

// The glue, a profile with a card catalogue, the reward layer and stand-ins of the calendar and wheel.
class RewardsTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        MakeScene("Start");
        auto catalogue = GameObject::Create("Catalogue");
        catalogue->AddComponent<VehicleDataManager>()->vehicleDatas = {Truck("rt_legend", 5)};
        // "double_job_reward_2" is a card of its own here, so a plain lookup by id would find it.
        // That lets the table test prove that the reward with this id grants "double_job_reward"
        // instead.
        catalogue->AddComponent<FixtureCardCatalogue>()->list = {FixtureCard("fuel", 0),
                                                                 FixtureCard("double_job_reward", 0),
                                                                 FixtureCard("double_job_reward_2", 0)};
        auto profile = GameObject::Create("PlayerManager");
        // The object stays inactive until InitialMoney and the player reference are set, so the
        // components don't become active with unset fields.
        profile->SetActive(false);
        player = profile->AddComponent<Player>();
        player->InitialMoney = 1000;
        profile->AddComponent<PlayerManager>()->player = player;
        profile->SetActive(true);
        rewards = GameObject::Create("Rewards")->AddComponent<Rewards>();
        calendar = GameObject::Create("Calendar")->AddComponent<FakeCalendar>();
        wheel = GameObject::Create("Wheel")->AddComponent<FakeWheel>();
        paid.clear();
        // This listener notes each paid id, including those that neither the calendar nor the
        // wheel takes.
        ServicesManager::onAdRewarded.AddListener([this](std::string id) { paid.push_back(id); });
        Settle();
    }

    Ref<Player> player;
    Ref<Rewards> rewards;
    Ref<FakeCalendar> calendar;
    Ref<FakeWheel> wheel;
    std::vector<std::string> paid;
};

// The player is shared by all rows, so the balance builds up: 1000 becomes 3500 after "money" and
// 8500 after "more_money". Each row therefore compares with amounts read just before its call.
TEST_F(RewardsTest, RewardTableGrantsMoneyAndCatalogueCards) {
    struct Case {
        const char* id;
        int money;
        const char* card;  // the card that gains one copy, or nothing
    };
    const Case cases[] = {
        {"money", 2500, nullptr},
        {"more_money", 5000, nullptr},
        {"double_job_reward_2", 0, "double_job_reward"},
        {"fuel", 0, "fuel"},
        {"no_such_card", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const int money = player->Money;
        const int fuel = player->GetCardAmount("fuel");
        const int doubled = player->GetCardAmount("double_job_reward");
        const int wrong = player->GetCardAmount("double_job_reward_2");
        LogRecorder log;
        rewards->ReceiveReward(c.id);
        EXPECT_EQ(player->Money, money + c.money);
        EXPECT_EQ(EncryptedPrefs::GetInt("Money", -1), money + c.money) << "stored at once";
        const std::string card = c.card ? c.card : "";
        // The comparison counts as 1 only in the row that grants this card, so in the other rows
        // the amount must stay as it was.
        EXPECT_EQ(player->GetCardAmount("fuel"), fuel + (card == "fuel"));
        EXPECT_EQ(player->GetCardAmount("double_job_reward"), doubled + (card == "double_job_reward"));
        EXPECT_EQ(player->GetCardAmount("double_job_reward_2"), wrong);
        EXPECT_EQ(log.errors.size(), std::string(c.id) == "no_such_card" ? 1u : 0u);
    }
}

// A single frame of 0.02 s doesn't reach the 0.03 s step, but two make 0.04 s and do. The ten
// frames that follow cover several more steps and show that a paid reward isn't paid again.
TEST_F(RewardsTest, AdvertRewardIsPaidOnceAtTheNextStepWithTheLastId) {
    ServicesManager::DisplayRewardedVideo("SpinWheel", "SpinWheel");
    EXPECT_TRUE(paid.empty());
    Frame(0.02f);
    Frame(0.02f);  // a step (every 0.03 s) has run
    EXPECT_EQ(paid, std::vector<std::string>{"SpinWheel"});
    EXPECT_EQ(wheel->spins, 1);
    for (int i = 0; i < 10; ++i) Frame(0.02f);
    EXPECT_EQ(paid.size(), 1u);

    // Two asks within one step: one pay-out, carrying the second id.
    paid.clear();
    PlayerPrefs::SetInt("DailyReward_DAYS", 4);
    ServicesManager::DisplayRewardedVideo("SpinWheel", "SpinWheel");
    // No frame runs between the two asks, so this one replaces the pending "SpinWheel" and the
    // wheel stays at one spin. The calendar gets what follows "DailyReward_", so the second
    // underscore in "more_money" must survive.
    rewards->ReceiveAdDailyReward("more_money");
    EXPECT_EQ(ServicesManager::rewardInfo, "DailyReward days: 4");
    for (int i = 0; i < 3; ++i) Frame(0.02f);
    EXPECT_EQ(paid, std::vector<std::string>{"DailyReward_more_money"});
    EXPECT_EQ(calendar->received, std::vector<std::string>{"more_money"}) << "the rest of the id, whole";
    EXPECT_EQ(wheel->spins, 1);
}

// "DailyReward" lacks the underscore and reward id that the calendar's ids carry, and "money" pays
// only when given to ReceiveReward. All three ids are still reported as paid, because the listener
// ignores them rather than stopping them.
TEST_F(RewardsTest, ListenerIgnoresIdsThatAreNotTheCalendarsOrTheWheels) {
    const int money = player->Money;
    for (const char* id : {"Play Multiplayer", "money", "DailyReward"}) {
        ServicesManager::DisplayRewardedVideo(id, id);
        // Three frames make 0.06 s, enough for a step, so each id is paid before the next ask
        // could replace it.
        for (int i = 0; i < 3; ++i) Frame(0.02f);
    }
    EXPECT_EQ(paid.size(), 3u);
    EXPECT_TRUE(calendar->received.empty());
    EXPECT_EQ(wheel->spins, 0);
    EXPECT_EQ(player->Money, money) << "only the card window's direct call grants an id";
    // With the key gone, the day count in the advert's info text falls back to 1.
    PlayerPrefs::DeleteKey("DailyReward_DAYS");
    rewards->ReceiveAdSpinWheel();
    EXPECT_EQ(ServicesManager::rewardName, "SpinWheel");
    rewards->ReceiveAdDailyReward("fuel");
    EXPECT_EQ(ServicesManager::rewardInfo, "DailyReward days: 1");
}

TEST_F(RewardsTest, AdvertHooksOnlyWriteTheCallLog) {
    // The call log is static, so entries made earlier have to go before the exact list is
    // compared.
    ServicesManager::ClearAdvertCalls();
    ServicesManager::DisplayBanner();
    ServicesManager::DisplayInterstitial(100, -1);
    ServicesManager::HideBanner(true);
    ServicesManager::RequestBanner(0);
    ServicesManager::RequestInterstitial();
    ServicesManager::RequestRewardedVideo();
    const std::vector<std::string> expected = {"DisplayBanner()",       "DisplayInterstitial(100, -1)",
                                               "HideBanner(true)",      "RequestBanner(0)",
                                               "RequestInterstitial()", "RequestRewardedVideo()"};
    EXPECT_EQ(ServicesManager::AdvertCalls(), expected);
    // Time for a step passes here, which shows that none of these calls leaves a reward pending.
    for (int i = 0; i < 3; ++i) Frame(0.02f);
    EXPECT_TRUE(paid.empty());
}

}  // namespace
}  // namespace Orvex

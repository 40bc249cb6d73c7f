/*
 * Checks what the end of a run pays and costs, and that each arrival is settled only once. A truck
 * collider entering the GameEndTrigger leads to the player's settlement, which reads the stored
 * money, adds the rewards, takes the penalties and resets the road. The tests count settlements by
 * road->resets and read the balance back from the encrypted store. Some call OnRunFinished
 * directly to check the sums, while the others go through the trigger to check its guards.
 */
#include <cmath>
#include <limits>

#include "engine/physics/BoxCollider.h"
#include "engine/ui/CanvasGroup.h"
#include "foundation/EncryptedPrefs.h"
#include "game/BaseManager.h"
#include "game/GameEndTrigger.h"
#include "game/GameManager.h"
#include "game/Player.h"
#include "game/PlayerManager.h"
#include "game/ServicesManager.h"
#include "game/TransitionController.h"
#include "tests/game/GameFixtures.h"
#include "tests/game/RunFixtures.h"
#include "tests/support/LogRecorder.h"

namespace Orvex {
namespace {

// Health is limited to 0 to 1 before the sum. For 0.9f, 1 - 0.9f is about 0.10000002, times 500
// about 50.00001, and rounding up gives 51; in exact decimals it would be 50. Not-a-number needs a
// rule of its own, because an ordinary comparison with it is false and its conversion to int is
// undefined.
TEST(RunDamage, ThePenaltyIsTheLostHealthTimes500RoundedUpIn32BitFloats) {
    struct Case {
        float health;
        int penalty;
        const char* why;
    };
    const Case cases[] = {
        {1.0f, 0, "intact"},
        {0.5f, 250, "half"},
        {0.0011f, 500, "499.45 rounds up"},
        {0.0f, 500, "wrecked"},
        {0.9f, 51, "1 - 0.9f is slightly above 0.1 in 32-bit floats"},
        {0.75f, 125, "a quarter"},
        {1.5f, 0, "above 1 counts as 1"},
        {-0.25f, 500, "below 0 counts as 0"},
        {std::numeric_limits<float>::quiet_NaN(), 500, "not a number counts as 0"},
        {std::numeric_limits<float>::infinity(), 0, "infinity is above 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(Player::DamagePenalty(c.health), c.penalty) << c.why;
}

// A finished run on a real encrypted store, with the end trigger at the end base.
class RunSettlementTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        GameManager::SetLogSwitchOverridden(true);  // these tests read the log
        Debug::SetEnabled(true);
        auto catalogueObject = GameObject::Create("Catalogue");
        catalogueObject->AddComponent<VehicleDataManager>()->vehicleDatas = {Truck("rt_legend", 5)};
        catalogueObject->AddComponent<FixtureCardCatalogue>();
        auto playerObject = GameObject::Create("Player");
        // The player stays inactive until its starting money is set, so that 10000 is in place
        // when it becomes active.
        playerObject->SetActive(false);
        player = playerObject->AddComponent<Player>();
        player->InitialMoney = 10000;
        player->refugeeReward = 1000;
        playerObject->SetActive(true);
        playerObject->AddComponent<PlayerManager>()->player = player;

        auto managerObject = GameObject::Create("GameManager");
        managerObject->SetActive(false);
        manager = managerObject->AddComponent<GameManager>();
        managerObject->SetActive(true);
        truck = MakeRole<RunTruck>("Truck");
        // The settlement finds the truck, and with it the health for the damage penalty, through
        // the manager. Clearing this field is how a test takes the truck away.
        manager->currentPlayer = truck;
        road = MakeRole<RunRoad>("Road");
        ServicesManager::ClearAdvertCalls();
    }
    void TearDown() override {
        GameManager::SetLogSwitchOverridden(false);
        StoreTest::TearDown();
    }
    Ref<GameEndTrigger> MakeTrigger() {
        auto object = GameObject::Create("GameEndTrigger");
        return object->AddComponent<GameEndTrigger>();
    }
    Ref<Physics::Collider> MakeTruckCollider(const char* tag = "Player") {
        auto object = GameObject::Create("TruckPart");
        object->SetTag(tag);
        return object->AddComponent<Physics::BoxCollider>();
    }

    Ref<Player> player;
    Ref<GameManager> manager;
    Ref<RunTruck> truck;
    Ref<RunRoad> road;
};

// The rewards are 3000 + 200 + 1000 = 4200 and the penalties 1000 + 125 = 1125. Starting from the
// stored 500, this ends at 3575. A sum that started from the 10000 in memory would end at 13075,
// so the test shows that the store is read again.
TEST_F(RunSettlementTest, TheRewardsAreAddedThenThePenaltiesTakenFromTheStoredMoney) {
    player->jobReward = 3000;
    player->roadsideReward = 200;
    player->hasRefugee = true;
    player->roadsidePenalty = 1000;
    truck->health = 0.75f;
    EncryptedPrefs::SetInt("Money", 500);  // another copy of the profile changed it
    player->OnRunFinished();
    EXPECT_EQ(player->damagePenalty, 125);
    EXPECT_EQ(EncryptedPrefs::GetInt("Money"), 500 + 4200 - 1125);
    EXPECT_EQ(player->Money, 500 + 4200 - 1125);
    EXPECT_EQ(road->resets, 1) << "the road is reset to the end base";
    EXPECT_EQ(ServicesManager::AdvertCalls(), std::vector<std::string>{"HideBanner(true)"});
    EXPECT_EQ(player->jobReward, 3000) << "the amounts stay for the summary";
}

// A wrecked truck costs 500 on top of the 1000, so 100 becomes -1400. The balance isn't stopped at
// zero.
TEST_F(RunSettlementTest, PenaltiesLargerThanTheMoneyLeaveItNegative) {
    EncryptedPrefs::SetInt("Money", 100);
    player->roadsidePenalty = 1000;
    truck->health = 0.0f;
    player->OnRunFinished();
    EXPECT_EQ(EncryptedPrefs::GetInt("Money"), 100 - 1500);
}

TEST_F(RunSettlementTest, WithoutATruckThereIsNoDamagePenaltyAndOneError) {
    manager->currentPlayer = {};
    // A leftover amount from an earlier run must be set to 0, not charged again. The unchanged
    // 10000 below shows that the 77 was not taken.
    player->damagePenalty = 77;
    LogRecorder log;
    player->OnRunFinished();
    EXPECT_EQ(player->damagePenalty, 0);
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(EncryptedPrefs::GetInt("Money"), 10000);
}

TEST_F(RunSettlementTest, SeveralTruckCollidersInOneStepSettleTheRunOnce) {
    // With a cover present, the end of the run waits for the fade. In that time _gameEnded stays
    // set and turns away the second and third collider.
    auto coverObject = GameObject::Create("Transition");
    auto cover = coverObject->AddComponent<TransitionController>();
    cover->fadeGroup = coverObject->AddComponent<CanvasGroup>();
    const Ref<Behaviour> trigger = MakeTrigger();
    player->jobReward = 1000;
    trigger->OnTriggerEnter(MakeTruckCollider("Untagged"));
    EXPECT_EQ(road->resets, 0) << "only the player's truck ends the run";
    trigger->OnTriggerEnter(MakeTruckCollider());
    trigger->OnTriggerEnter(MakeTruckCollider());
    trigger->OnTriggerEnter(MakeTruckCollider());
    EXPECT_EQ(road->resets, 1);
    EXPECT_EQ(EncryptedPrefs::GetInt("Money"), 11000);
    EXPECT_EQ(truck->trailerDisconnects, 1);

    // Five frames of 0.5 s let the fade finish. Its end clears the flag, without which no later
    // run could be settled.
    for (int i = 0; i < 5; ++i) Frame(0.5f);  // the cover is down, the summary started
    EXPECT_FALSE(RefCast<GameEndTrigger>(trigger)->_gameEnded);
    trigger->OnTriggerEnter(MakeTruckCollider());
    EXPECT_EQ(road->resets, 2) << "the next arrival settles a new run";
}

// No cover exists here, so _gameEnded is already clear again when the second collider enters. What
// stops a second settlement is playerInBase, set when the truck is sent to the garage and cleared
// by LeaveBase.
TEST_F(RunSettlementTest, ATruckPutInsideTheVolumeAtTheDepotSettlesNothing) {
    auto base = MakeRole<BaseManager>("Base");
    base->baseTargets.push_back({"Garage", GameObject::Create("Garage")->transform(), false, {}, {}});
    const Ref<Behaviour> trigger = MakeTrigger();
    player->jobReward = 1000;
    trigger->OnTriggerEnter(MakeTruckCollider());  // arriving from the road
    ASSERT_EQ(road->resets, 1);
    ASSERT_TRUE(base->playerInBase) << "sent to the garage";
    trigger->OnTriggerEnter(MakeTruckCollider());  // the move to the garage ends inside the volume
    EXPECT_EQ(road->resets, 1) << "no second settlement";
    EXPECT_EQ(EncryptedPrefs::GetInt("Money"), 11000);
    base->LeaveBase();
    trigger->OnTriggerEnter(MakeTruckCollider());
    EXPECT_EQ(road->resets, 2) << "on the road again, the next arrival ends the next run";
}

TEST_F(RunSettlementTest, WithoutACoverTheEndRunsAtOnce) {
    const Ref<GameEndTrigger> trigger = MakeTrigger();
    // The handler is called through the Behaviour base, while the trigger keeps its own type so
    // that _gameEnded can be read afterwards.
    static_cast<Behaviour&>(*trigger).OnTriggerEnter(MakeTruckCollider());
    EXPECT_EQ(road->resets, 1);
    EXPECT_FALSE(trigger->_gameEnded) << "the fade's end ran inside the enter";
}

}  // namespace
}  // namespace Orvex

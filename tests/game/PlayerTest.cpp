/*
 * Tests the player's profile against an encrypted store: money, owned trucks, cards, energy that
 * refills with time and unlimited energy. Most tests write store values or time stamps first, then
 * create a Player, whose creation step loads them, and compare its fields with what was written
 * back. The truck and card catalogue must exist before the player, since it supplies capacities
 * and starting counts. Elapsed time is simulated by storing stamps that lie in the past, so no
 * test has to wait.
 */
#include "game/Player.h"

#include <climits>

#include "engine/core/DateTime.h"
#include "foundation/TimeManager.h"
#include "game/PlayerManager.h"
#include "tests/game/GameFixtures.h"
#include "tests/support/LogRecorder.h"

namespace Orvex {
namespace {

class PlayerTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        BuildCatalogue();
    }
    // Kept apart from SetUp because a test that resets the engine loses the catalogue and has to
    // build it again. The capacities are 5, 3 and 4, and the last truck is marked as coming soon.
    // The card counts 2 and 0 cover a starting stock and an empty one.
    void BuildCatalogue() {
        auto catalogueObject = GameObject::Create("Catalogue");
        auto trucks = catalogueObject->AddComponent<VehicleDataManager>();
        trucks->vehicleDatas = {Truck("rt_legend", 5), Truck("hauler", 3), Truck("future", 4, true)};
        cards = catalogueObject->AddComponent<FixtureCardCatalogue>();
        cards->list = {FixtureCard("energy", 2), FixtureCard("repair", 0)};
    }

    // A profile as the scene makes it: values set, then created.
    Ref<Player> MakePlayer(int fillMinutes = 30, int unlimitedMinutes = 60, int initialMoney = 1000) {
        auto object = GameObject::Create("Player");
        // Holds back the creation step until the three settings are assigned; otherwise the load
        // would run with the component's defaults.
        object->SetActive(false);
        auto player = object->AddComponent<Player>();
        player->energyFillTime = fillMinutes;
        player->unlimitedEnergyTime = unlimitedMinutes;
        player->InitialMoney = initialMoney;
        object->SetActive(true);
        return player;
    }

    // A negative number of minutes puts the stamp in the future: -30 stores a time half an hour
    // ahead.
    static void StampMinutesAgo(const std::string& key, double minutes) {
        EncryptedPrefs::SetString(key, (TimeManager::UtcNow() - TimeSpan::FromMinutes(minutes)).ToString());
    }
    // Returns -1 when the text does not parse. A stamp in the future also gives a negative age, so
    // check that the key exists before relying on the sign.
    static double StampAgeMinutes(const std::string& key) {
        const auto stamp = DateTime::Parse(EncryptedPrefs::GetString(key));
        return stamp ? (TimeManager::UtcNow() - *stamp).TotalMinutes() : -1.0;
    }

    Ref<FixtureCardCatalogue> cards;
};

TEST_F(PlayerTest, AnEmptyStoreGivesANewProfileOwningEveryTruckThatIsOut) {
    auto player = MakePlayer();
    EXPECT_EQ(player->Money, 1000);
    EXPECT_EQ(player->purchasedVehicles, (std::vector<std::string>{"rt_legend", "hauler"}));
    EXPECT_EQ(player->GetCurrentEnergy("rt_legend"), 5);
    EXPECT_EQ(player->GetCurrentEnergy("hauler"), 3);
    EXPECT_EQ(player->GetCurrentEnergy("future"), 0) << "a coming-soon truck is never owned automatically";
    EXPECT_EQ(EncryptedPrefs::GetInt(Player::PurchasedKey("hauler")), 1);
    // Tests for the key itself, since reading a missing value could not be told from a stored 0.
    EXPECT_FALSE(EncryptedPrefs::HasKey(Player::PurchasedKey("future")));
    EXPECT_EQ(player->GetCardAmount("energy"), 2);
    EXPECT_EQ(player->GetCardAmount("repair"), 0);
    EXPECT_FALSE(player->HasCard("repair"));
    // A passed time of -1 means that no refill is running, as expected for trucks with full
    // energy.
    for (const auto& [id, passed] : player->energyPassedMinutes)
        EXPECT_EQ(passed, -1) << id << " has a clock";
    // The profile works with one minute less than the scene sets: 30 becomes 29 and 60 becomes 59.
    // The expected values in the timing tests below rest on these reduced periods.
    EXPECT_EQ(player->energyFillTime, 29);
    EXPECT_EQ(player->unlimitedEnergyTime, 59);
}

TEST_F(PlayerTest, ALoadTurnsWholePeriodsIntoEnergyAndCarriesTheRest) {
    struct Case {
        double stampAgeMinutes;
        int fillMinutes;  // as set in the scene
        int expectedEnergy;
        int expectedPassed;
        bool stampKept;
        double expectedStampAge;
        const char* why;
    };
    // In the first row 70 / 29 gives 2 periods and a rest of 12, so energy goes from 2 to 4 and
    // the stamp moves forward to an age of 12 minutes. In the second, 200 / 29 gives 6 periods,
    // and 2 + 6 is cut to the capacity of 5, which removes the stamp.
    const Case cases[] = {
        {70, 30, 4, 12, true, 12, "two units of 29 minutes, 12 carried over"},
        {200, 30, 5, -1, false, 0, "full again: the clock stops and 5 is stored"},
        {20, 30, 2, 20, true, 20, "less than a period: stamp and minutes unchanged"},
        {-30, 30, 2, -29, true, -30, "a stamp in the future refills nothing and stays (-29.9 truncates)"},
        {500, 1, 2, 500, true, 500, "a period of 0 (1 in the scene) refills nothing"},
        {500, -4, 2, 500, true, 500, "a negative period counts as 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // World and store are both cleared, so no stamp or energy from the previous row reaches
        // this one. The catalogue goes with the world and is rebuilt before the player needs it.
        Engine::Reset();
        EncryptedPrefs::DeleteAll();
        BuildCatalogue();
        EncryptedPrefs::SetInt(Player::EnergyKey("rt_legend"), 2);
        StampMinutesAgo(Player::ConsumptionStampKey("rt_legend"), c.stampAgeMinutes);
        auto player = MakePlayer(c.fillMinutes);
        EXPECT_EQ(player->GetCurrentEnergy("rt_legend"), c.expectedEnergy);
        EXPECT_EQ(EncryptedPrefs::GetInt(Player::EnergyKey("rt_legend")), c.expectedEnergy);
        EXPECT_EQ(*player->energyPassedMinutes.Find("rt_legend"), c.expectedPassed);
        ASSERT_EQ(EncryptedPrefs::HasKey(Player::ConsumptionStampKey("rt_legend")), c.stampKept);
        if (c.stampKept) {
            // The tolerance is one second, expressed in minutes, for the time between writing the
            // stamp and reading it.
            EXPECT_NEAR(StampAgeMinutes(Player::ConsumptionStampKey("rt_legend")), c.expectedStampAge,
                        1.0 / 60);
        }
    }
}

TEST_F(PlayerTest, UnlimitedEnergyEndsAtTheFirstLoadAfterItsTime) {
    StampMinutesAgo(Player::UnlimitedStampKey("rt_legend"), 59.5);
    StampMinutesAgo(Player::UnlimitedStampKey("hauler"), 58.9);
    auto player = MakePlayer(30, 60);
    EXPECT_FALSE(player->HasUnlimitedEnergy("rt_legend")) << "59.5 minutes is past 59";
    EXPECT_TRUE(player->HasUnlimitedEnergy("hauler")) << "58.9 minutes is not";
    // The result is the time already used, not the time left: a stamp 58.9 minutes old gives 58
    // whole minutes, while only 0.1 would remain of the 59.
    const auto elapsed = player->GetUnlimitedEnergyRemainTime("hauler");
    ASSERT_TRUE(elapsed.has_value());
    EXPECT_EQ(elapsed->Minutes(), 58);
    EXPECT_FALSE(player->GetUnlimitedEnergyRemainTime("rt_legend").has_value());
}

TEST_F(PlayerTest, StoredTimesInOtherFormsReadAndBadOnesDoNot) {
    LogRecorder log;
    const DateTime old = TimeManager::UtcNow() - TimeSpan::FromMinutes(70);
    // The form a device with a 12-hour culture writes.
    EncryptedPrefs::SetInt(Player::EnergyKey("rt_legend"), 2);
    EncryptedPrefs::SetString(Player::ConsumptionStampKey("rt_legend"), old.ToString("M/d/yyyy h:mm:ss tt"));
    EncryptedPrefs::SetInt(Player::PurchasedKey("hauler"), 1);
    EncryptedPrefs::SetInt(Player::EnergyKey("hauler"), 1);
    EncryptedPrefs::SetString(Player::ConsumptionStampKey("hauler"), DateTime::MinValue.ToString());
    auto player = MakePlayer();
    // The same sum as with the default format: 70 minutes hold two periods of 29, so 2 becomes 4.
    // A stamp that failed to parse would leave 2.
    EXPECT_EQ(player->GetCurrentEnergy("rt_legend"), 4);
    EXPECT_EQ(*player->energyPassedMinutes.Find("hauler"), -1) << "the zero date is not set";
    EXPECT_TRUE(log.errors.empty());

    EncryptedPrefs::SetString(Player::ConsumptionStampKey("hauler"), "not a time");
    // Loads again into the same profile. The unreadable stamp stops the clock and logs one error,
    // but the stored energy of 1 is kept.
    player->LoadSaves();
    EXPECT_EQ(*player->energyPassedMinutes.Find("hauler"), -1);
    EXPECT_EQ(player->GetCurrentEnergy("hauler"), 1);
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(PlayerTest, MoneyIsReadFromTheStoreBeforeEveryChangeAndSaturates) {
    auto player = MakePlayer(30, 60, 100);
    player->RemoveMoney(250);
    EXPECT_EQ(player->Money, -150) << "money may go negative";
    // The profile still holds -150 in memory, so a result of 5010 instead of -140 shows that the
    // store was read first.
    EncryptedPrefs::SetInt(Player::MoneyKey, 5000);  // another copy of the profile changed it
    player->AddMoney(10);
    EXPECT_EQ(player->Money, 5010);
    EXPECT_EQ(EncryptedPrefs::GetInt(Player::MoneyKey), 5010);
    player->AddMoney(INT_MAX);
    EXPECT_EQ(player->Money, INT_MAX);
    EncryptedPrefs::SetInt(Player::MoneyKey, INT_MIN + 5);
    player->RemoveMoney(INT_MAX);
    EXPECT_EQ(player->Money, INT_MIN);
    // The lowest int has no positive counterpart, so negating the amount as an int and adding it
    // would overflow.
    player->RemoveMoney(INT_MIN);
    EXPECT_EQ(player->Money, 0) << "removing the lowest amount adds it back without overflow";
}

TEST_F(PlayerTest, CardsNeverFallBelowZeroAndUnknownIdsStartAtTheCount) {
    auto player = MakePlayer();
    const FixtureCard energy("energy", 2);
    const FixtureCard spare("spare", 0);
    player->RemoveCard(energy, 3);
    EXPECT_EQ(player->GetCardAmount("energy"), 0);
    // The fallback of -1 separates a stored 0 from a key that was never written.
    EXPECT_EQ(EncryptedPrefs::GetInt(Player::CardKey("energy"), -1), 0);
    player->AddCard(spare, 4);
    EXPECT_EQ(player->GetCardAmount("spare"), 4);
    player->RemoveCard(FixtureCard("absent", 0), 2);
    EXPECT_EQ(player->GetCardAmount("absent"), 0);
    EXPECT_EQ(EncryptedPrefs::GetInt(Player::CardKey("absent"), -1), 0);

    EXPECT_FALSE(PlayerManager::Instance()) << "none in the scene yet";
    auto managerObject = GameObject::Create("PlayerManager");
    auto manager = managerObject->AddComponent<PlayerManager>();
    manager->player = player;
    // Goes by id through the catalogue, unlike the calls above that pass a card. An id without a
    // card logs an error instead of adding one.
    PlayerManager::Instance()->AddCardToCurrentPlayer("repair");
    EXPECT_EQ(player->GetCardAmount("repair"), 1);
    LogRecorder log;
    PlayerManager::Instance()->AddCardToCurrentPlayer("nonsense");
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(PlayerTest, EnergyIsClampedAndUnknownTrucksChangeNothing) {
    auto player = MakePlayer();
    player->RemoveEnergy("rt_legend", 2);
    // 5 - 2 + 10 would be 13, and the capacity cuts it to 5.
    player->AddEnergy("rt_legend", 10);
    EXPECT_EQ(player->GetCurrentEnergy("rt_legend"), 5);
    player->RemoveEnergy("rt_legend", INT_MAX);
    EXPECT_EQ(player->GetCurrentEnergy("rt_legend"), 0);
    player->RemoveEnergy("future", 1);  // in the catalogue, not owned: starts at 0
    EXPECT_EQ(player->GetCurrentEnergy("future"), 0);
    player->AddEnergy("future", 1);
    EXPECT_EQ(player->GetCurrentEnergy("future"), 1);

    // Created only now, so the two errors come from the two calls with an unknown truck. Neither
    // call may leave a key in the store.
    LogRecorder log;
    player->AddEnergy("nope", 1);
    player->PurchaseVehicle("nope");
    EXPECT_EQ(log.errors.size(), 2u);
    EXPECT_FALSE(EncryptedPrefs::HasKey(Player::EnergyKey("nope")));
    EXPECT_FALSE(EncryptedPrefs::HasKey(Player::PurchasedKey("nope")));
}

TEST_F(PlayerTest, AStoredEnergyOutsideTheCapacityIsClampedOnLoad) {
    EncryptedPrefs::SetInt(Player::EnergyKey("rt_legend"), 99);
    EncryptedPrefs::SetInt(Player::PurchasedKey("hauler"), 1);
    EncryptedPrefs::SetInt(Player::EnergyKey("hauler"), -7);
    auto player = MakePlayer();
    EXPECT_EQ(player->GetCurrentEnergy("rt_legend"), 5);
    EXPECT_EQ(player->GetCurrentEnergy("hauler"), 0);
}

TEST_F(PlayerTest, TheProfileSurvivesARestart) {
    {
        // The inner scope drops this handle before the restart, so the second profile has to get
        // its values from the store.
        auto player = MakePlayer();
        player->AddMoney(500);
        player->RemoveEnergy("hauler", 2);
        player->AddCard(FixtureCard("repair", 0), 3);
        player->StartUnlimitedEnergy("rt_legend");
        player->PurchaseVehicle("future");
    }
    Restart();
    auto again = MakePlayer();
    EXPECT_EQ(again->Money, 1500);
    EXPECT_EQ(again->GetCurrentEnergy("hauler"), 1);
    EXPECT_EQ(again->GetCardAmount("repair"), 3);
    EXPECT_TRUE(again->HasUnlimitedEnergy("rt_legend"));
    // The bought truck comes after the two that were owned automatically, so the order is part of
    // the check.
    EXPECT_EQ(again->purchasedVehicles, (std::vector<std::string>{"rt_legend", "hauler", "future"}));
}

}  // namespace
}  // namespace Orvex

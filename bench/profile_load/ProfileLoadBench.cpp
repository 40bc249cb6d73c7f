/*
 * Compares loading a player's profile through the encrypted preferences with merely fetching the
 * same stored entries. Each benchmark builds its own Profile, which prepares a temporary data
 * folder, fills a catalogue of trucks and cards, lets a new player store its first save, and
 * records the stored form of each key. The setup runs outside the timed loops, and the folder is
 * removed when the Profile goes out of scope.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/store/Folders.h"
#include "engine/store/PlayerPrefs.h"
#include "foundation/EncryptedPrefs.h"
#include "foundation/TimeManager.h"
#include "game/CardCatalogue.h"
#include "game/Player.h"
#include "game/VehicleDataManager.h"

namespace {

using namespace Orvex;

class BenchCard : public CatalogueCard {
public:
    explicit BenchCard(std::string id) : id(std::move(id)) {}
    const std::string& cardID() const override { return id; }
    int initialCardAmount() const override { return 1; }

private:
    std::string id;
};

// Being a Behaviour lets it be added to the catalogue object as a component, while the
// CardCatalogue side serves the cards in `list`.
class BenchCards : public Behaviour, public CardCatalogue {
public:
    std::vector<BenchCard> list;
    // The pointers lead into `list` and become invalid if it reallocates, so the cards are all
    // added before the player exists.
    std::vector<const CatalogueCard*> cards() const override {
        std::vector<const CatalogueCard*> out;
        for (const BenchCard& card : list) out.push_back(&card);
        return out;
    }
    // A linear search by exact id; an unknown id gives null.
    const CatalogueCard* GetCardByID(std::string_view cardID) const override {
        for (const BenchCard& card : list)
            if (card.cardID() == cardID) return &card;
        return nullptr;
    }
};

// A stored profile in a temporary data folder, and the player that loads it.
struct Profile {
    std::filesystem::path folder;
    Ref<Player> player;
    std::vector<std::string> storedKeys;  // every entry a load reads, in its enciphered form

    Profile() {
        Engine::Reset();
        std::string pattern = (std::filesystem::temp_directory_path() / "truckgame-bench-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so `pattern` holds the real folder name only
        // after this call. Without a folder there is nothing to measure, and the run aborts.
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        folder = pattern;
        Folders::SetPersistentData(folder);
        PlayerPrefs::Reopen();
        EncryptedPrefs::CloseForTests();
        EncryptedPrefs::Initialize("BenchPassword-20char", "BenchSalt16Byte!");

        auto catalogue = GameObject::Create("Catalogue");
        auto trucks = catalogue->AddComponent<VehicleDataManager>();
        auto cards = catalogue->AddComponent<BenchCards>();
        // The list grows to 89 keys: one for money, four for each of 12 trucks, and one for each
        // of 40 cards.
        std::vector<std::string> keys{std::string(Player::MoneyKey)};
        for (int i = 0; i < 12; ++i) {
            VehicleProperties record;
            record.vehicleID = "truck_" + std::to_string(i);
            record.maxEnergy = 5;
            trucks->vehicleDatas.push_back(record);
            for (const auto& key :
                 {Player::PurchasedKey(record.vehicleID), Player::EnergyKey(record.vehicleID),
                  Player::UnlimitedStampKey(record.vehicleID), Player::ConsumptionStampKey(record.vehicleID)})
                keys.push_back(key);
        }
        for (int i = 0; i < 40; ++i) {
            cards->list.emplace_back("card_" + std::to_string(i));
            keys.push_back(Player::CardKey(cards->list.back().cardID()));
        }
        auto object = GameObject::Create("Player");
        // The player is added while its object is inactive, so both times are set before
        // activation.
        object->SetActive(false);
        player = object->AddComponent<Player>();
        player->energyFillTime = 30;
        player->unlimitedEnergyTime = 60;
        object->SetActive(true);  // the first load stores the new profile
        for (int i = 0; i < 3; ++i) {
            const std::string id = "truck_" + std::to_string(i);
            // Three of the trucks end up with 5 - 2 = 3 energy. Their consumption stamp is then
            // put ten minutes back, written after the removal so that this value is the last one
            // stored.
            player->RemoveEnergy(id, 2);
            EncryptedPrefs::SetString(Player::ConsumptionStampKey(id),
                                      (TimeManager::UtcNow() - TimeSpan::FromMinutes(10)).ToString());
        }
        // The plain benchmark bypasses the encrypted layer, so it must ask for entries by their
        // enciphered names.
        for (const std::string& key : keys) storedKeys.push_back(*EncryptedPrefs::Encipher(key));
    }
    ~Profile() {
        Engine::Reset();
        PlayerPrefs::Reopen();
        EncryptedPrefs::CloseForTests();
        // Taking an error code keeps a failed removal from throwing out of the destructor.
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

void BM_LoadSaves(benchmark::State& state) {
    Profile profile;
    for (auto _ : state) {
        profile.player->LoadSaves();
        benchmark::DoNotOptimize(profile.player->Money);
    }
    // Truck 0 was left with 3 energy, so another amount means that loading changed the state and
    // the passes did not all do equal work.
    if (profile.player->GetCurrentEnergy("truck_0") != 3) state.SkipWithError("a refill happened");
}
BENCHMARK(BM_LoadSaves)->Unit(benchmark::kMillisecond);

void BM_PlainReadsOfTheSameEntries(benchmark::State& state) {
    Profile profile;
    for (auto _ : state) {
        // The values come back as stored, without being deciphered.
        for (const std::string& key : profile.storedKeys) {
            std::string value = PlayerPrefs::GetString(key);
            benchmark::DoNotOptimize(value);
        }
    }
}
BENCHMARK(BM_PlainReadsOfTheSameEntries)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/TimeSpan.h"
#include "engine/scene/Behaviour.h"
#include "foundation/HashDictionary.h"

template <class T>
class TypeBuilder;

namespace Orvex {

class CatalogueCard;
struct VehicleProperties;

// The player's profile: money, owned trucks with their energy and clocks, and card counts. The
// encrypted profile store is the truth: every change re-reads, changes and writes at once. Loaded
// when created, so the store must be open and the catalogues in the scene by then.
// - Money saturates at the 32-bit limits; it may go negative.
// - Times are stored as TimeManager::UtcNow in the engine's date-time text and read by its tolerant
//   reader; the zero date counts as not set.
// - An id without a catalogue record is skipped with one logged error.
// Main thread only.
class Player : public Behaviour {
public:
    int Money = 0;
    int InitialMoney = 0;
    std::vector<std::string> purchasedVehicles{"rt_legend"};
    int energyFillTime = 0;       // minutes per energy unit; lowered by 1 when created
    int unlimitedEnergyTime = 0;  // minutes; lowered by 1 when created
    HashDictionary<std::string, int> currentEnergies;
    HashDictionary<std::string, int> energyPassedMinutes;  // -1: no refill clock
    HashDictionary<std::string, int> cardAmounts;
    int jobReward = 0;
    int roadsideReward = 0;
    int roadsidePenalty = 0;
    int damagePenalty = 0;
    bool hasRefugee = false;
    int refugeeReward = 0;

    // Stored keys.
    static constexpr std::string_view MoneyKey = "Money";
    static std::string CardKey(std::string_view cardID);
    static std::string PurchasedKey(std::string_view vehicleID);
    static std::string EnergyKey(std::string_view vehicleID);
    static std::string ConsumptionStampKey(std::string_view vehicleID);
    static std::string UnlimitedStampKey(std::string_view vehicleID);

    // Money, cards, trucks, energies, then the refill clocks.
    void LoadSaves();

    void LoadMoney();
    void SaveMoney();
    void AddMoney(int amount);
    void RemoveMoney(int amount);

    // For a truck not owned yet.
    void PurchaseVehicle(std::string_view vehicleID);
    void SavePurchaseVehicles(std::string_view vehicleID);
    void LoadPurchaseVehicles();

    int GetCurrentEnergy(std::string_view vehicleID) const;
    void AddEnergy(std::string_view vehicleID, int amount);
    void RemoveEnergy(std::string_view vehicleID, int amount);
    void SaveEnergy(std::string_view vehicleID);
    void LoadCurrentEnergies();
    void LoadPassedMinuteCurrentEnergies();
    // The refill: whole periods since each running clock become energy units.
    void CheckRemainCurrentEnergies();
    bool HasUnlimitedEnergy(std::string_view vehicleID) const;
    void StartUnlimitedEnergy(std::string_view vehicleID);
    // Time since the consumption (or unlimited start) stamp; nothing without a readable stamp.
    std::optional<TimeSpan> GetEnergyRemainTime(std::string_view vehicleID) const;
    std::optional<TimeSpan> GetUnlimitedEnergyRemainTime(std::string_view vehicleID) const;

    void AddCard(const CatalogueCard& card, int count);
    void RemoveCard(const CatalogueCard& card, int count);
    int GetCardAmount(std::string_view cardID) const;
    bool HasCard(std::string_view cardID) const { return GetCardAmount(cardID) > 0; }
    void SaveCardAmount(const CatalogueCard& card);
    void SaveCardAmounts();
    void LoadCardAmounts();

    // Settles the finished run: the damage penalty from the current truck's health, the rewards
    // and then the penalties into the stored money, the road reset to its end base, and the
    // "game_finished" event.
    void OnRunFinished();
    // ceil((1 - health) x 500) in 32-bit floats; a health outside 0..1 counts as the nearest end
    // and one that is not a number as 0.
    static int DamagePenalty(float health);

    static void Reflect(TypeBuilder<Player>& type);

protected:
    void Awake() override;

private:
    const VehicleProperties* Record(std::string_view vehicleID) const;
    void ChangeEnergy(std::string_view vehicleID, long long delta);
    void ChangeMoney(long long delta);
};

}  // namespace Orvex

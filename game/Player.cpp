/*
 * Loads the profile into memory, refills truck energy for the time that has passed, and writes
 * changes back to the encrypted store. The load order matters: trucks are gathered before their
 * energies, and energies before the refill that adds to them. The refill turns the minutes since a
 * truck's consumption stamp into whole energy units, keeps the remainder on the clock, and drops
 * the clock once the truck is full. The add and remove methods compute in 64 bits and clamp before
 * they save.
 */
#include "game/Player.h"

#include <algorithm>
#include <climits>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneSingleton.h"
#include "foundation/EncryptedPrefs.h"
#include "foundation/TimeManager.h"
#include "game/CardCatalogue.h"
#include "game/VehicleDataManager.h"

namespace Orvex {

namespace {

constexpr std::string_view Tag = "Player";

// Callers do their sums in 64 bits and narrow here, so INT_MAX plus 1 stays INT_MAX instead of
// overflowing.
int Saturate(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// A stored time, or nothing when absent, the zero date, or unreadable (logged once per read).
std::optional<DateTime> ReadStamp(const std::string& key) {
    if (!EncryptedPrefs::HasKey(key)) return std::nullopt;
    const std::string text = EncryptedPrefs::GetString(key);
    const std::optional<DateTime> stamp = DateTime::Parse(text);
    if (!stamp) {
        Log::Error(Tag, "{0}: stored time does not read", key);
        return std::nullopt;
    }
    if (*stamp == DateTime::MinValue) return std::nullopt;
    return stamp;
}

void WriteStamp(const std::string& key, DateTime utc) {
    EncryptedPrefs::SetString(key, utc.ToString());
}

}  // namespace

// The texts built by these key methods are the stored format: a change to one, even in spacing or
// spelling, leaves existing saves unread.
std::string Player::CardKey(std::string_view cardID) {
    return "Card " + std::string(cardID);
}
std::string Player::PurchasedKey(std::string_view vehicleID) {
    return std::string(vehicleID) + " Purchased";
}
std::string Player::EnergyKey(std::string_view vehicleID) {
    return std::string(vehicleID) + " Current Energy";
}
std::string Player::ConsumptionStampKey(std::string_view vehicleID) {
    return std::string(vehicleID) + " Energy Consumpt Time";
}
std::string Player::UnlimitedStampKey(std::string_view vehicleID) {
    return std::string(vehicleID) + " Unlimited Energy Start Time";
}

void Player::Awake() {
    SetFrameSteps(FrameSteps::None);
    // Both fields must be lowered before LoadSaves, whose refill pass reads them. A configured
    // fill time of 6 thus yields one energy unit per 5 minutes.
    energyFillTime -= 1;
    unlimitedEnergyTime -= 1;
    LoadSaves();
}

void Player::LoadSaves() {
    LoadMoney();
    LoadCardAmounts();
    LoadPurchaseVehicles();
    LoadCurrentEnergies();
    LoadPassedMinuteCurrentEnergies();
}

// Null stands for both an absent catalogue and an unknown id, so callers need a single test and do
// no logging of their own.
const VehicleProperties* Player::Record(std::string_view vehicleID) const {
    const Ref<VehicleDataManager> catalogue = VehicleDataManager::Instance();
    const VehicleProperties* record = catalogue ? catalogue->GetVehicleData(vehicleID) : nullptr;
    if (record == nullptr) Log::Error(Tag, "{0}: no such truck in the catalogue", std::string(vehicleID));
    return record;
}

// Money

void Player::LoadMoney() {
    Money = EncryptedPrefs::GetInt(MoneyKey, InitialMoney);
}
void Player::SaveMoney() {
    EncryptedPrefs::SetInt(MoneyKey, Money);
}
void Player::ChangeMoney(long long delta) {
    // The stored amount is read back before the delta is applied, so a value assigned to Money
    // without SaveMoney is lost here.
    LoadMoney();
    Money = Saturate(static_cast<long long>(Money) + delta);
    SaveMoney();
}
void Player::AddMoney(int amount) {
    ChangeMoney(amount);
}
void Player::RemoveMoney(int amount) {
    // Widened before the minus sign, because the negative of INT_MIN does not fit in an int.
    ChangeMoney(-static_cast<long long>(amount));
}

// Trucks

void Player::PurchaseVehicle(std::string_view vehicleID) {
    // Looked up before anything changes, so an unknown id leaves the list, the energies and the
    // store as they were.
    const VehicleProperties* record = Record(vehicleID);
    if (record == nullptr) return;
    if (std::find(purchasedVehicles.begin(), purchasedVehicles.end(), vehicleID) == purchasedVehicles.end())
        purchasedVehicles.emplace_back(vehicleID);
    // Energy goes to the maximum even when the id was already in the list, so calling this for an
    // owned truck overwrites its stored energy.
    currentEnergies.Set(std::string(vehicleID), record->maxEnergy);
    SavePurchaseVehicles(vehicleID);
    SaveEnergy(vehicleID);
}

void Player::SavePurchaseVehicles(std::string_view vehicleID) {
    EncryptedPrefs::SetInt(PurchasedKey(vehicleID), 1);
}

void Player::LoadPurchaseVehicles() {
    const Ref<VehicleDataManager> catalogue = VehicleDataManager::Instance();
    if (!catalogue) return;
    // The list is not empty before the first load, as it starts with a default id, and a later
    // load finds it filled; this test keeps duplicates out.
    const auto owned = [this](const std::string& id) {
        return std::find(purchasedVehicles.begin(), purchasedVehicles.end(), id) != purchasedVehicles.end();
    };
    // A stored mark of exactly 1 means owned. This pass must come first: a truck restored here is
    // skipped by the next loop, whose PurchaseVehicle call would reset its saved energy to full.
    for (const VehicleProperties& record : catalogue->vehicleDatas)
        if (!owned(record.vehicleID) && EncryptedPrefs::GetInt(PurchasedKey(record.vehicleID)) == 1)
            purchasedVehicles.push_back(record.vehicleID);
    // Every truck that is out is the player's from the first load on.
    for (const VehicleProperties& record : catalogue->vehicleDatas)
        if (!record.comingSoon && !owned(record.vehicleID)) PurchaseVehicle(record.vehicleID);
}

// Energy

void Player::LoadCurrentEnergies() {
    currentEnergies.Clear();
    for (const std::string& id : purchasedVehicles) {
        const VehicleProperties* record = Record(id);
        if (record == nullptr) continue;
        const int stored = EncryptedPrefs::GetInt(EnergyKey(id), record->maxEnergy);
        // Brings a saved value back into range when the catalogue maximum is lower: 12 stored with
        // a maximum of 10 gives 10. The inner max keeps the upper bound from dropping below 0,
        // since std::clamp is undefined with crossed bounds.
        currentEnergies.Set(id, std::clamp(stored, 0, std::max(record->maxEnergy, 0)));
    }
}

void Player::SaveEnergy(std::string_view vehicleID) {
    const int* energy = currentEnergies.Find(std::string(vehicleID));
    // An id with no entry in memory is stored as 0, matching what GetCurrentEnergy reports for it.
    EncryptedPrefs::SetInt(EnergyKey(vehicleID), energy ? *energy : 0);
}

int Player::GetCurrentEnergy(std::string_view vehicleID) const {
    const int* energy = currentEnergies.Find(std::string(vehicleID));
    return energy ? *energy : 0;
}

void Player::ChangeEnergy(std::string_view vehicleID, long long delta) {
    const VehicleProperties* record = Record(vehicleID);
    if (record == nullptr) return;
    // With 3 held and a maximum of 10, a delta of 20 ends at 10 and one of -5 at 0. Only the
    // amount changes; the consumption stamp stays as it is.
    const long long next = static_cast<long long>(GetCurrentEnergy(vehicleID)) + delta;
    currentEnergies.Set(std::string(vehicleID),
                        static_cast<int>(std::clamp<long long>(next, 0, std::max(record->maxEnergy, 0))));
    SaveEnergy(vehicleID);
}
void Player::AddEnergy(std::string_view vehicleID, int amount) {
    ChangeEnergy(vehicleID, amount);
}
void Player::RemoveEnergy(std::string_view vehicleID, int amount) {
    ChangeEnergy(vehicleID, -static_cast<long long>(amount));
}

bool Player::HasUnlimitedEnergy(std::string_view vehicleID) const {
    // Tests only that the key exists. The time limit is applied in
    // LoadPassedMinuteCurrentEnergies, which deletes the stamp once it has run out.
    return EncryptedPrefs::HasKey(UnlimitedStampKey(vehicleID));
}
void Player::StartUnlimitedEnergy(std::string_view vehicleID) {
    // A second call overwrites the start, so the period counts from the latest call and does not
    // add up.
    WriteStamp(UnlimitedStampKey(vehicleID), TimeManager::UtcNow());
}

std::optional<TimeSpan> Player::GetEnergyRemainTime(std::string_view vehicleID) const {
    const std::optional<DateTime> stamp = ReadStamp(ConsumptionStampKey(vehicleID));
    if (!stamp) return std::nullopt;
    return TimeManager::UtcNow() - *stamp;
}
std::optional<TimeSpan> Player::GetUnlimitedEnergyRemainTime(std::string_view vehicleID) const {
    const std::optional<DateTime> stamp = ReadStamp(UnlimitedStampKey(vehicleID));
    if (!stamp) return std::nullopt;
    return TimeManager::UtcNow() - *stamp;
}

void Player::LoadPassedMinuteCurrentEnergies() {
    energyPassedMinutes.Clear();
    const DateTime now = TimeManager::UtcNow();
    for (const std::string& id : purchasedVehicles) {
        if (HasUnlimitedEnergy(id)) {
            // The limit itself counts as ended: with 29 minutes allowed, a start 29 minutes old is
            // removed and one 28.5 minutes old stays.
            const std::optional<DateTime> start = ReadStamp(UnlimitedStampKey(id));
            // An unreadable start counts as ended rather than as unlimited energy for ever.
            if (!start || (now - *start).TotalMinutes() >= unlimitedEnergyTime)
                EncryptedPrefs::DeleteKey(UnlimitedStampKey(id));
        }
        // The value -1 makes the refill skip this truck. With a stamp, the cast drops part
        // minutes, so 7.9 becomes 7.
        int passed = -1;
        if (const std::optional<DateTime> stamp = ReadStamp(ConsumptionStampKey(id)))
            passed = Saturate(static_cast<long long>((now - *stamp).TotalMinutes()));
        energyPassedMinutes.Set(id, passed);
    }
    CheckRemainCurrentEnergies();
}

void Player::CheckRemainCurrentEnergies() {
    // A fill time of 0 or less becomes period 0, which gives no units and keeps the division and
    // the remainder below from dividing by zero.
    const int period = std::max(energyFillTime, 0);
    // The loop below writes to energyPassedMinutes, so it walks a copy instead of the dictionary
    // it changes.
    std::vector<std::pair<std::string, int>> snapshot;
    for (const auto& [id, passed] : energyPassedMinutes) snapshot.emplace_back(id, passed);
    for (const auto& [id, passed] : snapshot) {
        if (passed == -1) continue;
        const VehicleProperties* record = Record(id);
        if (record == nullptr) continue;
        const int maxEnergy = std::max(record->maxEnergy, 0);
        // With a period of 5, 17 minutes passed and energy 2 of 10, units is 3, energy becomes 5
        // and 2 minutes are left over.
        const int units = period == 0 ? 0 : passed / period;
        // Units are limited before the addition, so a very long absence cannot overflow the sum,
        // and negative minutes add nothing.
        const int energy = std::clamp(GetCurrentEnergy(id) + std::clamp(units, 0, maxEnergy), 0, maxEnergy);
        currentEnergies.Set(id, energy);
        SaveEnergy(id);
        // A full truck loses its clock, so time spent full does not count towards a later refill.
        if (energy == maxEnergy) {
            energyPassedMinutes.Set(id, -1);
            EncryptedPrefs::SetInt(EnergyKey(id), maxEnergy);
            EncryptedPrefs::DeleteKey(ConsumptionStampKey(id));
        } else if (units >= 1) {
            const int rest = passed % period;
            // Moving the stamp to the leftover minutes ago keeps the started period. Without this
            // write, the next load would turn the same minutes into energy again.
            WriteStamp(ConsumptionStampKey(id), TimeManager::UtcNow() - TimeSpan::FromMinutes(rest));
            energyPassedMinutes.Set(id, rest);
        }
    }
}

// Cards

void Player::LoadCardAmounts() {
    const Ref<CardCatalogue> catalogue = FindInstance<CardCatalogue>();
    if (!catalogue) return;
    // A card with no stored count starts from its initial amount, and a negative value from either
    // source becomes 0.
    for (const CatalogueCard* card : catalogue->cards())
        cardAmounts.Set(card->cardID(), std::max(0, EncryptedPrefs::GetInt(CardKey(card->cardID()),
                                                                           card->initialCardAmount())));
}

void Player::SaveCardAmount(const CatalogueCard& card) {
    // Writes the count held in memory, so cardAmounts has to be updated before this is called.
    EncryptedPrefs::SetInt(CardKey(card.cardID()), GetCardAmount(card.cardID()));
}

void Player::SaveCardAmounts() {
    const Ref<CardCatalogue> catalogue = FindInstance<CardCatalogue>();
    if (!catalogue) return;
    for (const CatalogueCard* card : catalogue->cards()) SaveCardAmount(*card);
}

void Player::AddCard(const CatalogueCard& card, int count) {
    const int held = GetCardAmount(card.cardID());
    // A negative count lowers the amount but stops at 0: 2 held and a count of -5 gives 0.
    cardAmounts.Set(card.cardID(), std::max(0, Saturate(static_cast<long long>(held) + count)));
    SaveCardAmount(card);
}

void Player::RemoveCard(const CatalogueCard& card, int count) {
    // Removing a card that has no entry creates none in memory, though the save below still stores
    // 0 for it.
    if (int* held = cardAmounts.Find(card.cardID()))
        *held = std::max(0, Saturate(static_cast<long long>(*held) - count));
    SaveCardAmount(card);
}

int Player::GetCardAmount(std::string_view cardID) const {
    const int* held = cardAmounts.Find(std::string(cardID));
    return held ? *held : 0;
}

void Player::Reflect(TypeBuilder<Player>& type) {
    // The three dictionaries are not listed here; the load pass rebuilds them from the store.
    type.Base<Behaviour>()
        .Field("Money", &Player::Money)
        .Field("InitialMoney", &Player::InitialMoney)
        .Field("purchasedVehicles", &Player::purchasedVehicles)
        .Field("energyFillTime", &Player::energyFillTime)
        .Field("unlimitedEnergyTime", &Player::unlimitedEnergyTime)
        .Field("jobReward", &Player::jobReward)
        .Field("roadsideReward", &Player::roadsideReward)
        .Field("roadsidePenalty", &Player::roadsidePenalty)
        .Field("damagePenalty", &Player::damagePenalty)
        .Field("hasRefugee", &Player::hasRefugee)
        .Field("refugeeReward", &Player::refugeeReward);
}

}  // namespace Orvex

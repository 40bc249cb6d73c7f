/*
 * Carries out the console's add command for cards, money and energy. Execute picks the branch from
 * the second token, checks what that branch needs, and only then changes the player's profile, so
 * an error reply means that nothing was added. Results and errors alike go back to the console as
 * the returned text.
 */
#include "game/AddCommand.h"

#include "engine/core/Invariant.h"
#include "engine/scene/SceneSingleton.h"
#include "game/CardCatalogue.h"
#include "game/ConsoleWorld.h"
#include "game/DevConsoleBackend.h"
#include "game/Player.h"
#include "game/TruckRole.h"

namespace Orvex {

namespace {

constexpr std::string_view NoProfile = "There is no player profile!";

// The first argument read as an amount; 1 when it is missing or does not read.
int AmountOrOne(const Command::Tokens& tokens) {
    int amount = 1;
    // Set to 1 again after a failed read, so the result does not depend on what GetArgumentValue
    // left in amount. Thus "add money 250" gives 250, and "add money" gives 1.
    if (tokens.size() > 2 && !Command::GetArgumentValue(tokens[2], amount)) amount = 1;
    return amount;
}

}  // namespace

std::string_view AddCommand::HelpDescription() const {
    return "Adds items to the player's inventory.";
}

std::vector<std::string_view> AddCommand::HelpUsages() const {
    return {"• add card <cardID> [amount]", "• add money <amount>", "• add energy [amount]"};
}

std::string AddCommand::Execute(const Tokens& tokens) {
    if (tokens.size() < 2) return MissingArgumentException();
    // Only the item word is lowered, so "add CARD" works while the card id is looked up as typed.
    const std::string item = DevConsoleBackend::ToLowerInvariant(tokens[1]);
    // Cannot wrap below zero, since fewer than two tokens has already returned.
    const std::size_t arguments = tokens.size() - 2;
    if (item == "card") {
        if (arguments == 0) return MissingArgumentException();
        const Ref<CardCatalogue> catalogue = FindInstance<CardCatalogue>();
        // The catalogue's pointers are valid for the current call only, so the card is used within
        // this Execute and not kept.
        const CatalogueCard* card = catalogue ? catalogue->GetCardByID(tokens[2]) : nullptr;
        if (card == nullptr) return Error("Card " + tokens[2] + " not found!");
        int amount = 1;
        // An amount that does not read is an error here, whereas money and energy fall back to 1.
        if (arguments == 2 && !GetArgumentValue(tokens[3], amount)) return Error("Invalid amount!");
        // An amount below 1 leaves the profile untouched and is not even looked up against it.
        if (amount >= 1) {
            const Ref<Player> player = ConsoleWorld::ProfilePlayer();
            if (!player) return Error(NoProfile);
            // One store write for the whole amount.
            player->AddCard(*card, amount);
        }
        return Invariant::Format("Added {0}x {1} card", amount, card->GetDisplayName());
    }
    if (item == "money") {
        const int amount = AmountOrOne(tokens);
        const Ref<Player> player = ConsoleWorld::ProfilePlayer();
        if (!player) return Error(NoProfile);
        player->AddMoney(amount);
        return Invariant::Format("Added {0}x money", amount);
    }
    if (item == "energy") {
        const int amount = AmountOrOne(tokens);
        const Ref<TruckRole> truck = ConsoleWorld::CurrentTruck();
        if (!truck) return Error("There is no current truck!");
        // Energy is added under the vehicle's id, so it goes to the vehicle being driven now, and
        // an empty id would name none.
        const std::string vehicle = truck->VehicleID();
        if (vehicle.empty()) return Error("The current truck has no vehicle id!");
        const Ref<Player> player = ConsoleWorld::ProfilePlayer();
        if (!player) return Error(NoProfile);
        player->AddEnergy(vehicle, amount);
        return Invariant::Format("Added {0}x energy", amount);
    }
    return InvalidArgumentException();
}

}  // namespace Orvex

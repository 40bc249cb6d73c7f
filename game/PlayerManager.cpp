/*
 * Finds the scene's holder of the player profile, remembers it for later calls, and turns a
 * catalogue id into one more card for that player.
 */
#include "game/PlayerManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Find.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneSingleton.h"
#include "game/CardCatalogue.h"

namespace Orvex {

Ref<PlayerManager> PlayerManager::Instance() {
    static Ref<PlayerManager> cached;
    // The search is repeated while the cached reference is empty, so a call made too early does
    // not block later ones.
    if (!cached) cached = FindObjectOfType<PlayerManager>(true);
    return cached;
}

void PlayerManager::AddCardToCurrentPlayer(std::string_view cardID) {
    const Ref<CardCatalogue> catalogue = FindInstance<CardCatalogue>();
    const CatalogueCard* card = catalogue ? catalogue->GetCardByID(cardID) : nullptr;
    if (card == nullptr || !player) {
        Log::Error("PlayerManager", "{0}: no such card, or no player", std::string(cardID));
        return;
    }
    player->AddCard(*card, 1);
}

void PlayerManager::Reflect(TypeBuilder<PlayerManager>& type) {
    type.Base<Behaviour>().Field("player", &PlayerManager::player);
}

}  // namespace Orvex

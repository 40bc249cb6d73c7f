#include "game/GameEndTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "foundation/UIWindowManager.h"
#include "game/BaseManager.h"
#include "game/GameManager.h"
#include "game/GarageSummaryWindow.h"
#include "game/Player.h"
#include "game/PlayerManager.h"
#include "game/TransitionController.h"

namespace Orvex {

void GameEndTrigger::OnTriggerEnter(Ref<Physics::Collider> other) {
    if (!other || !other->gameObject()->CompareTag("Player") || _gameEnded) return;
    // A truck in the depot is on no run: one put at a spot inside the volume (after a settled run
    // it stands at the garage) would otherwise settle again, and again after every move there.
    if (const Ref<BaseManager> base = BaseManager::Instance(); base && base->playerInBase) return;
    _gameEnded = true;
    if (const Ref<PlayerManager> players = PlayerManager::Instance(); players && players->player)
        players->player->OnRunFinished();
    if (const Ref<GameManager> manager = GameManager::Instance(); manager && manager->currentPlayer)
        manager->currentPlayer->DisconnectTrailer();
    const Ref<GameEndTrigger> self(this);
    const auto fadeEnd = [self] {
        if (self) self->OnFadeEnd();
    };
    if (const Ref<TransitionController> cover = TransitionController::Instance())
        cover->Fade(true, 0.0f, fadeEnd);
    else
        fadeEnd();
}

void GameEndTrigger::OnFadeEnd() {
    if (const Ref<BaseManager> base = BaseManager::Instance()) base->GoToTarget("Garage");
    if (const Ref<UIWindowManager> windows = UIWindowManager::Instance())
        if (const Ref<GarageSummaryWindow> summary = windows->GetWindow<GarageSummaryWindow>())
            summary->StartCompleteSummaryAnimation();
    if (const Ref<TransitionController> cover = TransitionController::Instance()) cover->Fade(false, 1.0f);
    _gameEnded = false;
}

void GameEndTrigger::Reflect(TypeBuilder<GameEndTrigger>& type) {
    type.Base<Behaviour>()
        .Field("_gameEnded", &GameEndTrigger::_gameEnded)
        .Method("OnFadeEnd", &GameEndTrigger::OnFadeEnd);
}

}  // namespace Orvex

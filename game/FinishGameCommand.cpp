/*
 * Ends the run indirectly, by moving the object named GameEndTrigger onto the current truck. Both
 * lookups come before the move, so a missing truck or trigger returns an error and changes
 * nothing.
 */
#include "game/FinishGameCommand.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/ConsoleWorld.h"
#include "game/TruckRole.h"

namespace Orvex {

std::string_view FinishGameCommand::HelpDescription() const {
    return "Finishes the game.";
}

std::vector<std::string_view> FinishGameCommand::HelpUsages() const {
    return {"• finish"};
}

std::string FinishGameCommand::Execute(const Tokens&) {
    const Ref<TruckRole> truck = ConsoleWorld::CurrentTruck();
    if (!truck) return Error("There is no current truck!");
    const Ref<GameObject> trigger = GameObject::Find("GameEndTrigger");
    if (!trigger) return Error("There is no GameEndTrigger!");
    // The end trigger finishes the run when the truck is inside it.
    trigger->transform()->SetPosition(RefCast<Component>(truck)->transform()->position());
    // Returned as soon as the trigger has moved; the command does not wait for the run to end.
    return "Game finished!";
}

}  // namespace Orvex

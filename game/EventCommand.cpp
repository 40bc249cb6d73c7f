#include "game/EventCommand.h"

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "game/ConsoleWorld.h"
#include "game/TruckRole.h"

namespace Orvex {

namespace {

// The roadside event components by the word that selects them (compared exactly).
std::string_view EventType(std::string_view word) {
    if (word == "police") return "Orvex.RoadsidePoliceStop";
    if (word == "refugee") return "Orvex.RoadsideRefugee";
    if (word == "hitchhiker") return "Orvex.RoadsideHitchhiker";
    if (word == "distress") return "Orvex.RoadsideDistress";
    return {};
}

}  // namespace

std::string_view EventCommand::HelpDescription() const {
    return "Creates a roadside event.";
}

std::vector<std::string_view> EventCommand::HelpUsages() const {
    return {"• event police", "• event refugee", "• event hitchhiker", "• event distress"};
}

std::string EventCommand::Execute(const Tokens& tokens) {
    if (tokens.size() < 2) return MissingArgumentException();
    const std::string_view typeName = EventType(tokens[1]);
    if (typeName.empty()) return {};
    const Ref<TruckRole> truck = ConsoleWorld::CurrentTruck();
    if (!truck) return Error("There is no current truck!");
    // A fixed name of the game's own types, never a name from the typed line.
    const TypeInfo* type = TypeRegistry::Global().Find(typeName);
    if (type == nullptr || !type->IsComponent() || !type->CanCreate())
        return Error(std::string(typeName.substr(typeName.find('.') + 1)) + " is not in this game!");
    const Ref<GameObject> event = GameObject::Create(std::string(type->Name()));
    if (const int layer = LayerMask::NameToLayer("Medium Objects"); layer >= 0) {
        event->SetLayer(layer);
    } else {
        static bool warned = false;  // once per process
        if (!warned)
            Log::Warning("DevConsole", "no layer is named \"Medium Objects\"; events stay on Default");
        warned = true;
    }
    event->transform()->SetPosition(RefCast<Component>(truck)->transform()->position());
    // The event reads its trigger when it is created, so the trigger comes first.
    const Ref<Physics::BoxCollider> trigger = event->AddComponent<Physics::BoxCollider>();
    trigger->SetIsTrigger(true);
    type->AddComponent(*event);
    return {};
}

}  // namespace Orvex

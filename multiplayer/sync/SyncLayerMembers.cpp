/*
 * Forwards member changes on networked components to the code that applies them. The two
 * MultiSetData methods hand over a document of members together with a lambda that leads back to
 * ChangeInspector, where an object's callbacks can refuse a change; ChangeProperty and SafeDestroy
 * pass their call on without asking those callbacks.
 */
#include "engine/scene/Component.h"
#include "engine/scene/TypeRegistry.h"
#include "multiplayer/sync/NetworkObject.h"
#include "multiplayer/sync/SafeDestroy.h"
#include "multiplayer/sync/StateAppliers.h"
#include "multiplayer/sync/SyncLayer.h"

#include <typeindex>

namespace Orvex::MP {

namespace {
// An absent component and an unregistered type both give an empty name.
std::string TypeNameOf(const Ref<Component>& component) {
    if (!component) return {};
    const TypeInfo* info = TypeRegistry::Global().Find(std::type_index(typeid(*component)));
    return info ? info->FullName() : std::string();
}
}  // namespace

// The first callback that refuses ends the search, and later ones are not asked. Without an object
// or callbacks the change is accepted. A missing value reaches the callbacks as an empty NetValue.
bool SyncLayer::ChangeInspector(Ref<NetworkObject> object, const InspectorChange& change) {
    if (!object) return true;
    const NetValue none;
    const NetValue& value = change.value ? *change.value : none;
    const std::string type = TypeNameOf(change.component);
    const std::string member(change.member);
    for (const auto& callback : object->InspectorCallbacks()) {
        if (callback && !callback(object, type, member, value)) return false;
    }
    return true;
}

void SyncLayer::GameObjectNetworkData_Rigidbody_MultiSetData(Ref<NetworkObject> object,
                                                             const nlohmann::json& members) {
    if (!object) return;
    StateAppliers::GameObjectNetworkData_Rigidbody_MultiSetData(
        access, object->gameObject(), members,
        [this, object](const InspectorChange& change) { return ChangeInspector(object, change); });
}

void SyncLayer::GameObjectNetworkData_SplineController_MultiSetData(Ref<NetworkObject> object,
                                                                    const nlohmann::json& members) {
    if (!object) return;
    StateAppliers::GameObjectNetworkData_SplineController_MultiSetData(
        access, object->gameObject(), members,
        [this, object](const InspectorChange& change) { return ChangeInspector(object, change); });
}

void SyncLayer::ChangeProperty(Ref<Component> component, const std::string& member, const NetValue& value) {
    // A failed conversion or a member closed to the network is logged once by the access layer.
    if (component) (void)access.ChangeProperty(*component, member, value);
}

void SyncLayer::SafeDestroy(Ref<GameObject> object) {
    // The qualifier is needed: the plain name would find this method first and call it again
    // without end.
    MP::SafeDestroy(object);
}

}  // namespace Orvex::MP

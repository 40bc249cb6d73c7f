#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "multiplayer/sync/HierarchyPath.h"
#include "multiplayer/sync/NetworkObject.h"
#include "multiplayer/sync/ObjectSelector.h"
#include "multiplayer/sync/SafeDestroy.h"
#include "multiplayer/sync/SyncLayer.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/PlayerInfo.h"

#include <algorithm>

namespace Orvex::MP {

namespace {

using ScratchList = std::vector<std::pair<Ref<GameObject>, Ref<ObjectSelector>>>;

bool Holds(const ScratchList& list, const GameObject& object) {
    const std::int32_t id = object.GetInstanceID();
    return std::any_of(list.begin(), list.end(), [id](const auto& entry) {
        const GameObject* held = entry.first.Get();
        return held != nullptr && held->GetInstanceID() == id;
    });
}

// The first selector that enters an object is the one it keeps.
void Enter(ScratchList& list, const GameObject& object, const ObjectSelector& selector) {
    if (!Holds(list, object))
        list.emplace_back(Ref<GameObject>(const_cast<GameObject*>(&object)),
                          Ref<ObjectSelector>(const_cast<ObjectSelector*>(&selector)));
}

}  // namespace

void SyncLayer::ChildrenSelector(const GameObject& go, const ObjectSelector& selector, bool recursive) {
    const Transform* parent = go.TransformPtr();
    if (parent == nullptr) return;
    for (int index = 0; index < parent->childCount(); ++index) {
        const Ref<Transform> child = parent->GetChild(index);
        const Transform* childTransform = child.Get();
        if (childTransform == nullptr) continue;
        const Ref<GameObject> childObject = childTransform->gameObject();
        const GameObject* live = childObject.Get();
        if (live == nullptr) continue;
        if (selector.PicksChild(*live)) {
            if (selector.includeOrExclude == IncludeOrExclude::Exclude)
                Enter(_SyncScene_RemoveInstanceList, *live, selector);
            else if (selector.includeOrExclude == IncludeOrExclude::Include)
                Enter(_SyncScene_AddInstanceList, *live, selector);
        }
        if (recursive) ChildrenSelector(*live, selector, true);
    }
}

void SyncLayer::MatchSelectors(const Ref<GameObject>& reference) {
    _SyncScene_AddInstanceList.clear();
    _SyncScene_RemoveInstanceList.clear();
    std::vector<Ref<GameObject>> candidates;
    if (reference) {
        candidates.push_back(reference);
    } else {
        // Every scene object through its transform, inactive ones too, in path order.
        for (const Ref<Transform>& transform : FindObjectsOfTypeHierarchySorted<Transform>(true)) {
            if (const Transform* live = transform.Get()) candidates.push_back(live->gameObject());
        }
    }
    for (const Ref<ObjectSelector>& selectorRef : multiplayerObjectSelectors) {
        const ObjectSelector* selector = selectorRef.Get();
        if (selector == nullptr || !selector->active) continue;
        for (const Ref<GameObject>& candidateRef : candidates) {
            const GameObject* candidate = candidateRef.Get();
            if (candidate == nullptr || !selector->Picks(*candidate)) continue;
            switch (selector->selfOrHierarchy) {
                case SelfOrHierarchy::Self:
                    if (selector->includeOrExclude == IncludeOrExclude::Include)
                        Enter(_SyncScene_AddInstanceList, *candidate, *selector);
                    else if (selector->includeOrExclude == IncludeOrExclude::Exclude)
                        Enter(_SyncScene_RemoveInstanceList, *candidate, *selector);
                    break;
                case SelfOrHierarchy::Children:
                    ChildrenSelector(*candidate, *selector, false);
                    break;
                case SelfOrHierarchy::ChildrenAndGrandchildren:
                    ChildrenSelector(*candidate, *selector, true);
                    break;
            }
        }
    }
    // Exclusion wins.
    std::erase_if(_SyncScene_AddInstanceList, [this](const auto& entry) {
        const GameObject* object = entry.first.Get();
        return object == nullptr || Holds(_SyncScene_RemoveInstanceList, *object);
    });
}

void SyncLayer::AttachSelected() {
    MultiPlayer* mp = owner.Get();
    if (mp == nullptr) return;
    for (const auto& [objectRef, selectorRef] : _SyncScene_AddInstanceList) {
        GameObject* object = objectRef.Get();
        ObjectSelector* selector = selectorRef.Get();
        if (object == nullptr || selector == nullptr) continue;
        Ref<NetworkObject> componentRef = object->GetComponent<NetworkObject>();
        if (!componentRef) {
            componentRef = object->AddComponent<NetworkObject>();
            NetworkObject* added = componentRef.Get();
            if (added == nullptr) continue;
            added->objectSelector = selectorRef;
            added->objectSelectorStatus = true;
            added->source = "ObjectSelector";
        }
        NetworkObject* component = componentRef.Get();
        if (component == nullptr) continue;
        if (!component->objectSelectorStatus) continue;  // placed by hand: never managed
        if (component->objectSelector.Get() != selector) component->objectSelector = selectorRef;
        if (PlayerInfo* player = component->playerInfoReference.get()) {
            auto& owned = player->ownedGameObjects;
            if (std::find(owned.begin(), owned.end(), objectRef) == owned.end()) owned.push_back(objectRef);
        }
        if (component->objectServerId != -1) {
            const WhoIsTheOwner who = component->specs->whoIsTheOwner();
            if (who == WhoIsTheOwner::Owned && component->playerServerId != mp->playerInfo.playerServerId)
                continue;
            if (who == WhoIsTheOwner::IfTheManagerIsTheOwner && !mp->gameManager) continue;
        }
        if (!component->processSyncScene || selector->overwriteAlways) {
            component->processSyncScene = true;
            component->config(selector->config());
            component->specs->CopySettingsFrom(*selector->specs);
        }
        selector->networkObjectList.try_emplace(object->GetInstanceID(), componentRef);
    }
}

void SyncLayer::ExclusionStep() {
    for (const auto& [objectRef, selectorRef] : _SyncScene_RemoveInstanceList) {
        GameObject* object = objectRef.Get();
        if (object == nullptr) continue;
        RemoveInstanceId(object->GetInstanceID());
        const Ref<NetworkObject> componentRef = object->GetComponent<NetworkObject>();
        NetworkObject* component = componentRef.Get();
        if (component == nullptr) continue;
        if (auto* holder = dynamic_cast<ObjectSelector*>(component->objectSelector.Get())) {
            holder->networkObjectList.erase(object->GetInstanceID());
        }
        MP::SafeDestroy(Ref<Component>(componentRef));
    }
}

}  // namespace Orvex::MP

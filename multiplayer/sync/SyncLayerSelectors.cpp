/*
 * Turns the object selectors into two lists of scene objects, then puts network components on the
 * first list and takes them off the second. MatchSelectors has to run first: it empties both lists
 * and fills them again, partly through ChildrenSelector, and AttachSelected and ExclusionStep work
 * from what it leaves. Beside each list stands a set of instance ids that keeps an object from
 * entering twice, so list and set must change together. A selector stored with an entry is the one
 * whose settings the object gets.
 */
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
#include <unordered_set>

namespace Orvex::MP {

namespace {

using ScratchList = std::vector<std::pair<Ref<GameObject>, Ref<ObjectSelector>>>;
using ScratchIds = std::unordered_set<std::int32_t>;

// The ids of the live objects of `list`, made again when the list was changed from outside.
void Resync(const ScratchList& list, ScratchIds& ids) {
    // Only the sizes are compared. With three entries and three ids nothing is done; if other code
    // has taken one entry out, two against three starts a rebuild.
    if (ids.size() == list.size()) return;
    ids.clear();
    for (const auto& entry : list)
        if (const GameObject* held = entry.first.Get()) ids.insert(held->GetInstanceID());
}

// The first selector that enters an object is the one it keeps.
void Enter(ScratchList& list, ScratchIds& ids, const GameObject& object, const ObjectSelector& selector) {
    Resync(list, ids);
    // The insert reports false for an id already present, and the list then stays as it is. Adding
    // to the list without this test would let a later selector enter the same object again.
    if (ids.insert(object.GetInstanceID()).second)
        list.emplace_back(Ref<GameObject>(const_cast<GameObject*>(&object)),
                          Ref<ObjectSelector>(const_cast<ObjectSelector*>(&selector)));
}

// The selector's own comparison with the candidate's path already known: Picks, without working
// the path out again for every selector.
bool PicksWithPath(const ObjectSelector& selector, const GameObject& candidate, const std::string& path) {
    if (selector.pairing != Pairing::Hierarchy) return selector.Picks(candidate);
    // The inequality works as an exclusive or: a match counts when notPairing is false, and a miss
    // counts when it is true.
    return AnyPatternMatches(selector.selectorHierarchy, path) != selector.notPairing;
}

}  // namespace

// Tests the children of an object and never the object itself, since the caller has already picked
// that one. An object without a transform or without children adds nothing.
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
                Enter(_SyncScene_RemoveInstanceList, _SyncScene_RemoveIds, *live, selector);
            else if (selector.includeOrExclude == IncludeOrExclude::Include)
                Enter(_SyncScene_AddInstanceList, _SyncScene_AddIds, *live, selector);
        }
        // The descent does not depend on whether this child was picked, so a grandchild can be
        // entered although its parent was refused.
        if (recursive) ChildrenSelector(*live, selector, true);
    }
}

// With a live reference only that object is tried, otherwise the whole scene is. Selectors run in
// list order, and that order decides who keeps an object: if the first and second selector both
// include object 42, its entry holds the first.
void SyncLayer::MatchSelectors(const Ref<GameObject>& reference) {
    // Lists and id sets are emptied together. A set left full would make Enter treat old ids as
    // present.
    _SyncScene_AddInstanceList.clear();
    _SyncScene_RemoveInstanceList.clear();
    _SyncScene_AddIds.clear();
    _SyncScene_RemoveIds.clear();
    if (reference) {
        _SyncScene_Candidates.assign(1, reference);
        // Candidates and paths are parallel arrays, so the path at an index must belong to the
        // candidate at the same index. The single-object case keeps to this with one element in
        // each.
        _SyncScene_CandidatePaths.resize(1);
        WriteHierarchyPath(_SyncScene_CandidatePaths[0], *reference, true);
    } else {
        // Every scene object, inactive ones too, in path order.
        SortSceneObjectsByHierarchyPath(true, _SyncScene_Candidates, _SyncScene_CandidatePaths);
    }
    for (const Ref<ObjectSelector>& selectorRef : multiplayerObjectSelectors) {
        const ObjectSelector* selector = selectorRef.Get();
        if (selector == nullptr || !selector->active) continue;
        for (std::size_t index = 0; index < _SyncScene_Candidates.size(); ++index) {
            const GameObject* candidate = _SyncScene_Candidates[index].Get();
            if (candidate == nullptr ||
                !PicksWithPath(*selector, *candidate, _SyncScene_CandidatePaths[index]))
                continue;
            // Self enters the candidate, while the other two modes use it only as the starting
            // point for its descendants.
            switch (selector->selfOrHierarchy) {
                case SelfOrHierarchy::Self:
                    if (selector->includeOrExclude == IncludeOrExclude::Include)
                        Enter(_SyncScene_AddInstanceList, _SyncScene_AddIds, *candidate, *selector);
                    else if (selector->includeOrExclude == IncludeOrExclude::Exclude)
                        Enter(_SyncScene_RemoveInstanceList, _SyncScene_RemoveIds, *candidate, *selector);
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
    Resync(_SyncScene_RemoveInstanceList, _SyncScene_RemoveIds);
    // Subtracting after all selectors have run makes the result independent of their order:
    // include ids 7 and 9 with exclude id 9 leave 7, wherever the excluding selector stands. The
    // id leaves the set with its entry, and entries whose object has died go as well.
    std::erase_if(_SyncScene_AddInstanceList, [this](const auto& entry) {
        const GameObject* object = entry.first.Get();
        if (object != nullptr && !_SyncScene_RemoveIds.contains(object->GetInstanceID())) return false;
        if (object != nullptr) _SyncScene_AddIds.erase(object->GetInstanceID());
        return true;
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
            // This flag marks a component as created by a selector. Without it the test further
            // down would skip the component on this and every later pass.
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
        // An object that has no server id yet (-1) skips the ownership tests and is configured at
        // once. One that has an id keeps its settings when this client does not own it or is not
        // the manager it requires.
        if (component->objectServerId != -1) {
            const WhoIsTheOwner who = component->specs->whoIsTheOwner();
            if (who == WhoIsTheOwner::Owned && component->playerServerId != mp->playerInfo.playerServerId)
                continue;
            if (who == WhoIsTheOwner::IfTheManagerIsTheOwner && !mp->gameManager) continue;
        }
        // Settings are copied once per component, and processSyncScene remembers that. A selector
        // with overwriteAlways copies them again on every pass, which replaces values changed in
        // between.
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
        // The id is taken out of the registry even when the object carries no component, so this
        // stays ahead of the component lookup.
        RemoveInstanceId(object->GetInstanceID());
        const Ref<NetworkObject> componentRef = object->GetComponent<NetworkObject>();
        NetworkObject* component = componentRef.Get();
        if (component == nullptr) continue;
        // The selector that holds the component must drop its entry before the component is
        // destroyed, or its list would go on naming it. The cast gives null for a missing
        // selector, and the step is then skipped.
        if (auto* holder = dynamic_cast<ObjectSelector*>(component->objectSelector.Get())) {
            holder->networkObjectList.erase(object->GetInstanceID());
        }
        MP::SafeDestroy(Ref<Component>(componentRef));
    }
}

}  // namespace Orvex::MP

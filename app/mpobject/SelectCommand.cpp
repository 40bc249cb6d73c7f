/*
 * Runs one synchronisation pass over the objects already in the engine, then reports what each
 * selector added or removed and which objects ended up registered. The layer must have its
 * selectors and be attached to the library before SyncScene runs. The pass leaves its picks in two
 * lists, which are copied and then grouped by selector for printing.
 */
#include "SelectCommand.h"

#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "multiplayer/sync/HierarchyPath.h"
#include "multiplayer/sync/NetworkObject.h"
#include "multiplayer/sync/ObjectSelector.h"
#include "multiplayer/sync/SyncLayer.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/NetworkPackage.h"

#include <limits>
#include <memory>
#include <utility>

namespace Orvex::MP {
namespace {

using Picked = std::vector<std::pair<Ref<GameObject>, Ref<ObjectSelector>>>;

// A picked object may be gone by the time it is printed, so the reference is tested before a path
// is built from it.
std::string PathOf(const Ref<GameObject>& object) {
    const GameObject* live = object.Get();
    return live != nullptr ? GetHierarchyPath(*live, true) : std::string("(destroyed)");
}

void PrintPicked(const Picked& picked, const ObjectSelector& selector, bool add, std::ostream& out) {
    for (const auto& [object, holder] : picked) {
        // The list mixes the picks of all selectors. Comparing addresses keeps those of the
        // selector being printed, so two selectors with equal descriptions are still told apart.
        if (holder.Get() != &selector) continue;
        out << "  " << (add ? "add " : "remove ") << PathOf(object);
        const GameObject* live = object.Get();
        const Ref<NetworkObject> component = live != nullptr ? live->GetComponent<NetworkObject>() : nullptr;
        // A component without objectSelectorStatus belongs to the object itself and not to a
        // selector. The note is given for adds only; a removal prints just the path.
        if (component && !component->objectSelectorStatus && add)
            out << " (its own networked object: left alone)";
        out << "\n";
    }
}

}  // namespace

int RunSelectCommand(const std::vector<std::string>& arguments, std::ostream& out) {
    if (arguments.size() != 1) {
        out << "usage: select SCENE.json\n";
        return 2;
    }
    // The library component the networked objects find, or one of the tool's.
    Ref<MultiPlayer> mp = FindObjectOfType<MultiPlayer>();
    if (!mp) mp = GameObject::Create("MultiPlayer")->AddComponent<MultiPlayer>();
    mp->networkInfo.playerReady = true;
    mp->playerInfo.playerServerId = 1;
    const auto layer = std::make_shared<SyncLayer>(mp);
    layer->multiplayerObjectSelectors = FindObjectsByTypeHierarchySorted<ObjectSelector>(
        FindObjectsInactive::Include, FindObjectsSortMode::InstanceID);
    mp->AttachSync(layer);
    // Nothing is sent: the packet limit is lifted so that no request is refused, and the queue is
    // emptied afterwards.
    const std::int32_t packetLimit = mp->bigPackageByteLength();
    // The lifted limit has to cover the whole pass, so the saved value is put back only after the
    // pass has run and CommandBegin has emptied the queue.
    mp->SetBigPackageByteLength(std::numeric_limits<std::int32_t>::max());
    layer->SyncScene({});
    mp->tcpNetworkPackage->CommandBegin();
    mp->SetBigPackageByteLength(packetLimit);
    // The pass's lists stay as it left them until the next pass.
    const Picked added = layer->_SyncScene_AddInstanceList;
    const Picked removed = layer->_SyncScene_RemoveInstanceList;

    int number = 0;
    for (const Ref<ObjectSelector>& selectorRef : layer->multiplayerObjectSelectors) {
        const ObjectSelector* selector = selectorRef.Get();
        // Counted before the null test, so a destroyed selector still uses up its number: if the
        // second of three is gone, the output shows 1 and 3.
        ++number;
        if (selector == nullptr) continue;
        out << "selector " << number << " " << GetHierarchyPath(*selector->gameObject(), true);
        if (!selector->description.empty()) out << " \"" << selector->description << "\"";
        if (!selector->active) out << " inactive";
        out << "\n";
        PrintPicked(added, *selector, true, out);
        PrintPicked(removed, *selector, false, out);
    }
    out << "registered\n";
    for (const auto& [id, object] : layer->instanceList) out << "  " << PathOf(object) << "\n";
    // The library component may be the scene's own and stays in the engine after this call, so the
    // layer made here is detached from it.
    mp->AttachSync(nullptr);
    return 0;
}

}  // namespace Orvex::MP

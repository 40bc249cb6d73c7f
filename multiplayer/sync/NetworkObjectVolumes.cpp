/*
 * Turns physics contacts of a networked object into enter and exit commands for the library's
 * stop-sync and trigger volumes. The object's two detect lists remember which volumes it is in:
 * VolumeContact adds to them and VolumeLeft takes away, and a command is queued only when a list
 * changes. Both need the library to be found first, and both finish with at most one
 * CheckGameParameters call.
 */
#include "multiplayer/sync/NetworkObject.h"

#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/MultiPlayerSync.h"

#include <algorithm>

namespace Orvex::MP {
namespace {

template <class T>
bool Holds(const std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& volume) {
    return std::find(list.begin(), list.end(), volume) != list.end();
}

}  // namespace

// A new contact and a continued one are handled alike, so a volume that appeared while the object
// was already inside it is reported at the next contact report.
void NetworkObject::VolumeContact(const Ref<Physics::Collider>& collider) {
    if (!FindMultiPlayer()) return;
    MultiPlayer& mp = *Library();
    bool recorded = false;
    for (const auto& volume : mp.stopSyncColliders) {
        // The Holds test makes repeated contact harmless: a volume already listed sends no second
        // enter command.
        if (!volume || volume->collider != collider || Holds(detectStopSyncColliderList, volume)) continue;
        detectStopSyncColliderList.push_back(volume);
        mp.tcpNetworkPackage->CommandAdd("GameObject-Stop-Sync-Enter", instanceId, volume->name);
        recorded = true;
    }
    if (!detectStopSyncColliderList.empty()) currentStopSyncCollider = true;
    for (const auto& volume : mp.triggerColliders) {
        if (!volume || volume->collider != collider || Holds(detectTriggerColliderList, volume)) continue;
        detectTriggerColliderList.push_back(volume);
        mp.tcpNetworkPackage->CommandAdd("GameObject-Trigger-Enter", instanceId, volume->name);
        recorded = true;
    }
    // Checked once after both passes, so a collider that serves several volumes still triggers a
    // single call.
    if (recorded) {
        if (const auto& sync = mp.sync()) sync->CheckGameParameters();
    }
}

void NetworkObject::VolumeLeft(const Ref<Physics::Collider>& collider) {
    if (!FindMultiPlayer()) return;
    MultiPlayer& mp = *Library();
    bool removed = false;
    for (const auto& volume : mp.stopSyncColliders) {
        // The loop walks the library's list, so erasing from the object's own list does not
        // disturb it.
        if (!volume || volume->collider != collider || !Holds(detectStopSyncColliderList, volume)) continue;
        std::erase(detectStopSyncColliderList, volume);
        mp.tcpNetworkPackage->CommandAdd("GameObject-Stop-Sync-Exit", instanceId, volume->name);
        removed = true;
    }
    // The flag falls only with the last volume: inside two overlapping ones, leaving the first
    // keeps it true.
    if (detectStopSyncColliderList.empty()) currentStopSyncCollider = false;
    for (const auto& volume : mp.triggerColliders) {
        if (!volume || volume->collider != collider || !Holds(detectTriggerColliderList, volume)) continue;
        std::erase(detectTriggerColliderList, volume);
        mp.tcpNetworkPackage->CommandAdd("GameObject-Trigger-Exit", instanceId, volume->name);
        removed = true;
    }
    if (removed) {
        if (const auto& sync = mp.sync()) sync->CheckGameParameters();
    }
}

}  // namespace Orvex::MP

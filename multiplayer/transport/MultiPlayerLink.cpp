/*
 * Start and Update share TryAttach, which sets the next search time on every try, found or not;
 * disabling the component after a success is what ends the search.
 */
#include "multiplayer/transport/MultiPlayerLink.h"

#include "engine/core/Time.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "multiplayer/transport/MultiPlayer.h"

namespace Orvex::MP {

void MultiPlayerLink::Start() {
    if (TryAttach()) SetEnabled(false);
}

void MultiPlayerLink::Update() {
    if (Time::unscaledTime() < nextLookSeconds) return;
    if (TryAttach()) SetEnabled(false);
}

bool MultiPlayerLink::TryAttach() {
    nextLookSeconds = Time::unscaledTime() + LookIntervalSeconds;
    Ref<MultiPlayer> mp = gameObject()->GetComponent<MultiPlayer>();
    if (!mp) mp = FindObjectOfType<MultiPlayer>();
    if (!mp) return false;
    // Stored before AttachTo, so an override can already use multiPlayer().
    linked = mp;
    AttachTo(*mp);
    return true;
}

}  // namespace Orvex::MP

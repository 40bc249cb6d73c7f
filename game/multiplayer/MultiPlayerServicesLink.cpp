#include "game/multiplayer/MultiPlayerServicesLink.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "multiplayer/services/ServicesClient.h"
#include "multiplayer/services/ServicesSession.h"
#include "multiplayer/services/SharedData.h"
#include "multiplayer/transport/MultiPlayer.h"

namespace Orvex::MP {

void MultiPlayerServicesLink::Reflect(TypeBuilder<MultiPlayerServicesLink>& type) {
    type.Base<Behaviour>();
}

void MultiPlayerServicesLink::Start() {
    if (TryAttach()) SetEnabled(false);
}

void MultiPlayerServicesLink::Update() {
    if (Time::unscaledTime() < nextLookSeconds) return;
    if (TryAttach()) SetEnabled(false);
}

bool MultiPlayerServicesLink::TryAttach() {
    nextLookSeconds = Time::unscaledTime() + LookIntervalSeconds;
    Ref<MultiPlayer> mp = gameObject()->GetComponent<MultiPlayer>();
    if (!mp) mp = FindObjectOfType<MultiPlayer>();
    if (!mp) return false;
    linked = mp;
    if (mp->services()) return true;  // attached by someone else
    Ref<ServicesClient> client = mp->gameObject()->GetComponent<ServicesClient>();
    if (!client) client = mp->gameObject()->AddComponent<ServicesClient>();
    attached = ServicesSession::Attach(*mp, *client);
    SharedData::Attach(*mp, attached);
    Log::Info("MultiPlayer", "services attached to {0}", mp->gameObject()->name());
    return true;
}

}  // namespace Orvex::MP

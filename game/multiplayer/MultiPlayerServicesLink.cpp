/*
 * Completes a MultiPlayer that has no services yet: a ServicesClient is reused or added first
 * because the session is attached through it, and the shared data is then attached with that same
 * session.
 */
#include "game/multiplayer/MultiPlayerServicesLink.h"

#include "engine/core/Log.h"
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

void MultiPlayerServicesLink::AttachTo(MultiPlayer& mp) {
    // `attached` is not set here, so session() does not report a layer that came from elsewhere.
    if (mp.services()) return;  // attached by someone else
    Ref<ServicesClient> client = mp.gameObject()->GetComponent<ServicesClient>();
    if (!client) client = mp.gameObject()->AddComponent<ServicesClient>();
    attached = ServicesSession::Attach(mp, *client);
    SharedData::Attach(mp, attached);
    Log::Info("MultiPlayer", "services attached to {0}", mp.gameObject()->name());
}

}  // namespace Orvex::MP

/*
 * Builds the "Stats" command, a flat list of numbers with an optional camera block followed by
 * five values for each object this client reports. SendServerStats starts the list, lets
 * AppendObject and AppendValue extend it and queues it over TCP. The serverSendStatsSensitive
 * setting selects between a float list and a fixed-point integer list, and both are members that
 * are cleared at the start of each call. The position of a value is its only label, so the order
 * of the appends is part of the format.
 */
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "multiplayer/sync/NetworkObject.h"
#include "multiplayer/sync/SyncLayer.h"
#include "multiplayer/transport/MultiPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Orvex::MP {

std::int32_t SyncLayer::FixedPoint(float value, float scale) {
    const float product = value * scale;  // single precision, as the server expects
    // NaN fails both range tests below and has no defined integer conversion, so it is caught
    // first and sent as 0.
    if (std::isnan(product)) return 0;
    // 2^31 is exact in single precision; anything at or beyond it would overflow the conversion.
    if (product >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    if (product <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    // At scale 100, 1.239 becomes about 123.9 and is sent as 123, and -1.239 is sent as -123.
    return static_cast<std::int32_t>(product);  // truncates toward zero
}

// An object that is not ready is never reported. After that the ownership mode decides: the owning
// player, the manager, or every client for a shared object.
bool SyncLayer::Reported(const NetworkObject& object) const {
    const MultiPlayer* mp = owner.Get();
    if (mp == nullptr || !object.ready) return false;
    switch (object.specs->whoIsTheOwner()) {
        case WhoIsTheOwner::Owned:
            return object.playerServerId == mp->playerInfo.playerServerId;
        case WhoIsTheOwner::IfTheManagerIsTheOwner:
            return mp->gameManager;
        case WhoIsTheOwner::Shared:
            return true;
    }
    return false;
}

// The owner is used without a test, so callers must have checked it, as SendServerStats does. The
// scale matters only for the integer list; floats go in unscaled.
void SyncLayer::AppendValue(float value, float scale) {
    if (owner->serverSendStatsSensitive) {
        statsFloat.push_back(value);
    } else {
        statsInt.push_back(FixedPoint(value, scale));
    }
}

void SyncLayer::AppendObject(const NetworkObject& object, Vector3 origin) {
    const Ref<GameObject> go = object.gameObject();
    const GameObject* g = go.Get();
    const Transform* t = g != nullptr ? g->transform().Get() : nullptr;
    // Leaving before the first append keeps an object without a transform from writing part of its
    // five values, which would shift everything after it.
    if (t == nullptr) return;
    const Vector3 position = t->position() + origin;
    if (owner->serverSendStatsSensitive) {
        statsFloat.push_back(static_cast<float>(object.objectServerId));
        statsFloat.push_back(g->activeInHierarchy() ? 1.0f : 0.0f);
    } else {
        statsInt.push_back(object.objectServerId);
        statsInt.push_back(g->activeInHierarchy() ? 1 : 0);
    }
    AppendValue(position.x, 100.0f);
    AppendValue(position.y, 100.0f);
    AppendValue(position.z, 100.0f);
}

// With serverObjectId -1 all reported objects are sent, narrowed to serverObjectIds when that is
// given; a null list means no narrowing and an empty one lets no object through. Any other id
// sends at most that one object, and the list is then ignored.
void SyncLayer::SendServerStats(bool includeCamera, std::int32_t serverObjectId,
                                const std::vector<std::int32_t>* serverObjectIds) {
    MultiPlayer* mp = owner.Get();
    if (mp == nullptr) return;
    statsInt.clear();
    statsFloat.clear();
    const bool sensitive = mp->serverSendStatsSensitive;
    if (sensitive) {
        // The first element tells the two formats apart: 1 for floats, 0 for fixed point.
        statsFloat.push_back(1.0f);
    } else {
        statsInt.push_back(0);
    }
    const Vector3 origin = mp->FloatingOriginClient;

    const Ref<Camera> camera = includeCamera ? Camera::main() : Ref<Camera>();
    const Camera* cam = camera.Get();
    const Transform* camTransform = cam != nullptr ? cam->transform().Get() : nullptr;
    const bool withCamera = camTransform != nullptr;
    if (withCamera) {
        const Vector3 position = camTransform->position() + origin;
        const Vector3 forward = camTransform->forward();
        AppendValue(position.x, 100.0f);
        AppendValue(position.y, 100.0f);
        AppendValue(position.z, 100.0f);
        AppendValue(forward.x, 10000.0f);
        AppendValue(forward.y, 10000.0f);
        AppendValue(forward.z, 10000.0f);
        AppendValue(cam->fieldOfView(), 100.0f);
    }

    if (serverObjectId == -1) {
        for (const auto& [id, ref] : instanceList_NetworkObject) {
            const NetworkObject* object = ref.Get();
            if (object == nullptr || !Reported(*object)) continue;
            if (serverObjectIds != nullptr && std::find(serverObjectIds->begin(), serverObjectIds->end(),
                                                        object->objectServerId) == serverObjectIds->end()) {
                continue;
            }
            AppendObject(*object, origin);
        }
    } else if (const auto instance = InstanceIdOfServerId(serverObjectId)) {
        const Ref<NetworkObject> ref = NetworkObjectOf(*instance);
        if (const NetworkObject* object = ref.Get(); object != nullptr && Reported(*object)) {
            AppendObject(*object, origin);
        }
    }

    // The object id says whether the seven camera values are present, 0 with them and 1 without.
    // It follows the camera actually found, not the request.
    const std::int32_t objectId = withCamera ? 0 : 1;
    if (sensitive) {
        mp->tcpNetworkPackage->CommandAdd("Stats", objectId, NetValue(statsFloat));
    } else {
        mp->tcpNetworkPackage->CommandAdd("Stats", objectId, NetValue(statsInt));
    }
}

}  // namespace Orvex::MP

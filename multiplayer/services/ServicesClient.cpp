/*
 * Gives a component access to the MultiPlayer on its own game object and runs helper tasks for it.
 * The owner is looked up anew on each call and may be missing, in which case the getters return an
 * empty result. LocationRoutine starts a coroutine that writes the device's position into the
 * owner's player info.
 */
#include "multiplayer/services/ServicesClient.h"

#include "engine/core/Invariant.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/services/LocationService.h"
#include "multiplayer/services/ClientIdentification.h"
#include "multiplayer/transport/MultiPlayer.h"

namespace Orvex::MP {

void ServicesClient::Reflect(TypeBuilder<ServicesClient>& type) {
    type.Base<Behaviour>();
}

// The pointer is not owning and may be null, so callers test it each time rather than keep it.
MultiPlayer* ServicesClient::multiPlayer() const {
    const Ref<GameObject> object = gameObject();
    return object ? object->GetComponent<MultiPlayer>().Get() : nullptr;
}

std::string ServicesClient::BaseUrl() const {
    const MultiPlayer* owner = multiPlayer();
    return owner ? owner->serverMainUrl() : std::string();
}

std::optional<ClientIdentification> ServicesClient::Identification() const {
    const MultiPlayer* owner = multiPlayer();
    if (owner == nullptr) return std::nullopt;
    return ClientIdentification::Read(*owner);
}

void ServicesClient::OnDestroy() {
    // The memory outlives the destroy step until the frame ends; replies due in this frame must not
    // reach the callers through a destroyed component. Routines (polls, pings) stop with it.
    http.CancelAll();
}

void ServicesClient::CheckSSL(const std::string& url, std::function<void(bool valid)> callback) {
    http.CheckSSL(url, std::move(callback));
}

namespace {
Coroutine LocationSteps(ServicesClient& client) {
    if (!LocationService::HasPermission()) LocationService::RequestPermission();
    // Leaving here needs no Stop, since Start has not run yet.
    if (!LocationService::IsEnabledByUser()) co_return;
    LocationService::Start(500.0f, 500.0f);
    int waits = 15;
    // Polls once a second, at most 15 times, so a service stuck in Initializing cannot hold the
    // routine forever.
    while (LocationService::Status() == LocationServiceStatus::Initializing && waits > 0) {
        co_await WaitForSecondsRealtime(1.0f);
        --waits;
    }
    // A wait count of 0 is treated as a timeout, and no position is stored.
    if (LocationService::Status() == LocationServiceStatus::Running && waits > 0) {
        const LocationInfo fix = LocationService::LastData();
        if (MultiPlayer* owner = client.multiPlayer())
            owner->playerInfo.location =
                Invariant::ToString(fix.latitude) + "," + Invariant::ToString(fix.longitude);
    }
    LocationService::Stop();
}
}  // namespace

void ServicesClient::LocationRoutine() {
    StartCoroutine(LocationSteps(*this));
}

}  // namespace Orvex::MP

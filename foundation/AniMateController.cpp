#include "foundation/AniMateController.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "foundation/AniMate.h"
#include "foundation/AniMateEnumerators.h"

namespace Orvex {

Ref<AniMateController> AniMateController::Instance() {
    static Ref<AniMateController> cached;
    if (cached) return cached;
    cached = FindObjectOfType<AniMateController>(false);
    if (!cached) cached = GameObject::Create("AniMateController")->AddComponent<AniMateController>();
    return cached;
}

void AniMateController::Run(const std::shared_ptr<AniMate>& tween) {
    drivers.push_back(Driver{tween, tween->driverTicket});
    AniMateEnumerators::Resume(*tween, Time::frameCount());
}

void AniMateController::Update() {
    const int frame = Time::frameCount();
    stepping = true;
    // Drivers started during this pass are appended and wait for the next frame; a callback may
    // grow the list (indices stay valid) or drop every driver (the bound is re-read).
    const std::size_t count = drivers.size();
    for (std::size_t i = 0; i < count && i < drivers.size(); ++i) {
        AniMate& tween = *drivers[i].tween;
        if (tween.driverTicket != drivers[i].ticket) continue;
        AniMateEnumerators::Resume(tween, frame);
    }
    stepping = false;
    Sweep();
}

void AniMateController::OnDisable() {
    // The drivers end with the host: their tweens read as stopped, so a later Start runs them
    // again on the next host.
    for (Driver& driver : drivers) {
        AniMate& tween = *driver.tween;
        if (tween.driverTicket != driver.ticket) continue;
        tween.driverTicket = 0;
        tween.isPlaying = false;
        tween.rawProgress = 0.0f;
    }
    if (!stepping) drivers.clear();
}

// Drops the drivers whose tween was stopped or restarted since.
void AniMateController::Sweep() {
    std::erase_if(drivers, [](const Driver& d) { return d.tween->driverTicket != d.ticket; });
}

void AniMateController::Reflect(TypeBuilder<AniMateController>& type) {
    type.Base<Behaviour>();
}

}  // namespace Orvex

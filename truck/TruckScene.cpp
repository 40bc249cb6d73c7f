/*
 * Finds scene objects by fixed paths at the moment of each call and caches nothing, so the answer
 * follows the scene as it is then. A missing object yields an empty Ref, which callers must test
 * before use.
 */
#include "truck/TruckScene.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "game/GameManager.h"
#include "truck/CabPanelRole.h"
#include "truck/SkyLightsRole.h"

namespace Orvex {

std::string TruckScene::ActiveSceneName() {
    return SceneManager::GetActiveScene().name();
}

Ref<Transform> TruckScene::ProbeAnchor(bool reflection) {
    const Ref<GameObject> anchor =
        GameObject::Find(reflection ? "Misc/Other/Probes/Reflection" : "Misc/Other/Probes/NoReflection");
    return anchor ? anchor->transform() : Ref<Transform>();
}

Ref<CabPanelRole> TruckScene::Panel() {
    const Ref<GameObject> panel = GameObject::Find("UI/Controller");
    return panel ? panel->GetComponent<CabPanelRole>() : Ref<CabPanelRole>();
}

Ref<SkyLightsRole> TruckScene::Sky() {
    // The manager is tested first because skyValues is read through it.
    const Ref<GameManager> manager = GameManager::Instance();
    if (!manager) return {};
    return RefCast<SkyLightsRole>(manager->skyValues);
}

}  // namespace Orvex

/*
 * Turns trigger contacts into changes of the scene's rain. Enter and exit filter by layer and by
 * the entered flag, then either change the sky's coming weather or call HideRain, which does both
 * the hiding and the restoring. The rain objects are looked up by path on each call, so a scene
 * without one of them just skips it. The window values saved on entry are written back on exit, so
 * the two calls must come in that order.
 */
#include "truck/NoRain.h"

#include <string_view>

#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "foundation/Prefs.h"
#include "game/GameManager.h"
#include "truck/SkyLightsRole.h"
#include "truck/TruckLayers.h"
#include "truck/TruckScene.h"
#include "truck/VehicleController.h"

namespace Orvex {
namespace {

constexpr std::string_view RainDropEmitters[] = {
    "RainDrops/ParticleFrontBig", "RainDrops/ParticleFrontTrail", "RainDrops/ParticleFront",
    "RainDrops/ParticleSide",     "RainDrops/ParticleSideTrail",
};

// A child of the scene's "Misc/RainSystem", found even while inactive (the zone deactivates some).
Ref<GameObject> RainPart(std::string_view path) {
    // The system object is found by its scene path, and the part through its transform, which is
    // what reaches inactive children.
    const Ref<GameObject> system = GameObject::Find("Misc/RainSystem");
    if (!system) return {};
    const Ref<Transform> part = system->transform()->Find(path);
    return part ? part->gameObject() : Ref<GameObject>();
}

void SetCollision(std::string_view path, bool on) {
    const Ref<GameObject> part = RainPart(path);
    if (const Ref<ParticleSystem> rain = part ? part->GetComponent<ParticleSystem>() : Ref<ParticleSystem>())
        rain->collision.enabled = on;
}

void SetActive(std::string_view path, bool on) {
    if (const Ref<GameObject> part = RainPart(path)) part->SetActive(on);
}

// The current truck's own rain splashes.
void SetTruckRainParticles(bool on) {
    // Does nothing when there is no game manager, when the current player is not a truck, or when
    // the truck has no "RainParticles" child.
    const Ref<GameManager> manager = GameManager::Instance();
    const Ref<VehicleController> truck =
        manager ? RefCast<VehicleController>(manager->currentPlayer) : Ref<VehicleController>();
    if (!truck) return;
    if (const Ref<Transform> particles = truck->transform()->Find("RainParticles"))
        particles->gameObject()->SetActive(on);
}

}  // namespace

void NoRain::OnTriggerEnter(Ref<Physics::Collider> other) {
    if (!other || other->gameObject()->layer() != TruckLayers::Vehicles || entered) return;
    // Set before the sky is looked up, so the stay is counted even without a sky. Further vehicle
    // colliders are then ignored until an exit clears the flag.
    entered = true;
    const Ref<SkyLightsRole> sky = TruckScene::Sky();
    if (!sky) return;
    if (stopRain) {
        StopRain(*sky);
    } else if (sky->rainIntensity > 0.0f) {
        HideRain(*sky, true);
    }
}

void NoRain::OnTriggerExit(Ref<Physics::Collider> other) {
    // The first vehicle collider to leave ends the stay, as the flag is cleared at once.
    if (!other || other->gameObject()->layer() != TruckLayers::Vehicles || !entered) return;
    entered = false;
    const Ref<SkyLightsRole> sky = TruckScene::Sky();
    if (!sky) return;
    if (stopRain) {
        // Lifts just the area flag; the weather change that StopRain scheduled is left as it is.
        sky->stopRainArea = false;
    } else if (sky->rainIntensity > 0.0f) {
        HideRain(*sky, false);
    }
}

// The weather turns clear at the sky's next change, ten seconds on; the rain itself stays until
// the sky changes it.
void NoRain::StopRain(SkyLightsRole& sky) {
    // Other weather is left alone, so a zone entered in dry weather schedules nothing.
    if (sky.currentWeather != SkyLightsRole::Condition::Rainy) return;
    sky.nextWeather = SkyLightsRole::Condition::Clear;
    sky.stopRainArea = true;
    sky.nextWeatherTime = 10;
}

void NoRain::HideRain(SkyLightsRole& sky, bool hidden) {
    // In collide mode the rain objects stay active and gain collision while the truck is inside,
    // so the flag is passed as it is; in the other mode it is inverted, since hidden means
    // inactive.
    if (collide) {
        SetCollision("Rain", hidden);
        SetCollision("RainFallParticleSystem", hidden);
    } else {
        // "Rain" is touched just with dynamic lights set to 1, on entry and on exit alike.
        if (Prefs::DynamicLights() == 1) SetActive("Rain", !hidden);
        SetActive("RainFallParticleSystem", !hidden);
    }
    SetTruckRainParticles(!hidden);
    // At "High" quality the drops are particle emitters, so switching emission is enough. Other
    // qualities go on to the window materials below.
    if (Prefs::RainDropsQuality() == "High") {
        for (std::string_view path : RainDropEmitters) {
            const Ref<GameObject> part = RainPart(path);
            if (const Ref<ParticleSystem> drops =
                    part ? part->GetComponent<ParticleSystem>() : Ref<ParticleSystem>())
                drops->emission.enabled = !hidden;
        }
        return;
    }
    sky.SetNoRainArea(hidden);
    if (hidden) {
        // One pair of values stands for all windows, and the last non-null one sets it: windows
        // with drops of 0.4 and 0.6 leave 0.6 saved, which every window gets on exit.
        for (const Ref<Material>& window : sky.rainWindows) {
            if (!window) continue;
            drops = window->GetFloat("_Drops");
            intensity = window->GetFloat("_Intensity");
        }
    } else {
        for (const Ref<Material>& window : sky.rainWindows) {
            if (!window) continue;
            window->SetFloat("_Drops", drops);
            window->SetFloat("_Intensity", intensity);
        }
    }
}

void NoRain::Reflect(TypeBuilder<NoRain>& type) {
    type.Base<Behaviour>()
        .Field("collide", &NoRain::collide)
        .Field("stopRain", &NoRain::stopRain)
        .Field("entered", &NoRain::entered)
        .Field("drops", &NoRain::drops)
        .Field("intensity", &NoRain::intensity);
}

}  // namespace Orvex

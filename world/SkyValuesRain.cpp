// The rain rig around the player's truck and its trailer: the rain effect with its windscreen
// drops and wiper colliders, tyre spray and puddles, and the switches that follow the rain.
#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/sky/RainEffect.h"
#include "foundation/Prefs.h"
#include "game/CameraModeRole.h"
#include "game/GameManager.h"
#include "game/LoadSettings.h"
#include "truck/TrailerController.h"
#include "truck/VehicleController.h"
#include "world/EnvironmentSounds.h"
#include "world/Lightning.h"
#include "world/SkyValues.h"

namespace Orvex {

namespace {

constexpr const char* Tag = "SkyValues";
// Serves both as the template's path and as the scene path of the placed copy, because the copy
// goes under Misc with the name RainSystem. RemoveRainItems relies on that to find a rig it has no
// reference to.
constexpr const char* RainSystemPath = "Misc/RainSystem";
constexpr const char* TirePath = "Misc/RainParticles/Tire";
constexpr const char* PuddlesPath = "Misc/RainParticles/Puddles";
// Starting place of the wipers under the drop holder. The fits that change only y keep its x of -1
// and z of -48.
const Vector3 WipersPosition{-1.0f, -30.0f, -48.0f};

// How the drop wipers sit for each cab: the row whose brand and model both match applies.
struct WiperFit {
    const char* brand;
    const char* model;
    // The wipers transform always exists; each side and its collider may be null, so a fit must
    // test them before use.
    void (*apply)(Transform& wipers, Transform* left, Transform* right, Physics::BoxCollider* leftColl,
                  Physics::BoxCollider* rightColl);
};

void SetY(Transform& t, float y) {
    Vector3 p = t.localPosition();
    p.y = y;
    t.SetLocalPosition(p);
}

void Width(Physics::BoxCollider* collider) {
    if (!collider) return;
    Vector3 size = collider->size();
    size.x = 1.0f;
    collider->SetSize(size);
}

// The loop in BuildRainSystem stops at the first match, so a second row for the same cab would
// have no effect. Brand and model are both compared because two brands here share a model name. A
// cab without a row keeps WipersPosition.
const WiperFit WiperFits[] = {
    {"Man", "TGA",
     [](Transform& w, Transform*, Transform*, Physics::BoxCollider*, Physics::BoxCollider*) {
         SetY(w, -25.0f);
     }},
    {"Scania", "R",
     [](Transform& w, Transform*, Transform*, Physics::BoxCollider*, Physics::BoxCollider*) {
         SetY(w, -25.0f);
     }},
    {"Scania", "S",
     [](Transform& w, Transform*, Transform*, Physics::BoxCollider*, Physics::BoxCollider*) {
         SetY(w, -28.0f);
     }},
    {"Mercedes", "Axor",
     [](Transform& w, Transform*, Transform*, Physics::BoxCollider*, Physics::BoxCollider*) {
         w.SetLocalPosition({-1.0f, -24.0f, -48.0f});
     }},
    {"Ford", "Fmax",
     [](Transform& w, Transform* l, Transform*, Physics::BoxCollider*, Physics::BoxCollider*) {
         SetY(w, -26.27f);
         if (l) {
             Vector3 p = l->localPosition();
             p.x = -0.78f;
             l->SetLocalPosition(p);
         }
     }},
    {"Mack", "R",
     [](Transform& w, Transform* l, Transform* r, Physics::BoxCollider* lc, Physics::BoxCollider* rc) {
         w.SetLocalPosition({1.3f, -38.0f, -48.0f});
         if (l) l->SetLocalPosition({-0.71f, 1.86f, 1.87f});
         if (r) r->SetLocalPosition({0.72f, 1.86f, 1.9f});
         Width(lc);
         Width(rc);
     }},
    {"Porsche", "911",
     [](Transform& w, Transform* l, Transform* r, Physics::BoxCollider*, Physics::BoxCollider*) {
         w.SetLocalPosition({-2.19f, -2.39f, -48.0f});
         if (l) l->SetLocalPosition({0.27f, 0.89f, 0.71f});
         if (r) r->SetLocalPosition({-0.38f, 0.91f, 0.77f});
     }},
};

// False when the game manager or the camera controller is missing, so the windscreen parts then
// count as out of view.
bool InCab() {
    const Ref<GameManager> game = GameManager::Instance();
    const Ref<CameraModeRole> camera =
        game ? RefCast<CameraModeRole>(game->cameraController) : Ref<CameraModeRole>();
    return camera && camera->mode() == CameraModeRole::Driver;
}

// Accepts an empty owner and returns an empty reference for it or for a missing child, so callers
// can chain lookups with one test at the end.
Ref<GameObject> Child(const Ref<Component>& owner, std::string_view path) {
    if (!owner) return {};
    const Ref<Transform> found = owner->transform()->Find(path);
    return found ? found->gameObject() : Ref<GameObject>();
}

// A missing template is logged and gives an empty reference, which the caller must test. The copy
// gets a fixed name because later lookups go by name.
Ref<GameObject> Place(std::string_view path, const Ref<Transform>& parent, std::string name) {
    const Ref<Template> stored = Resources::Load<Template>(path);
    if (!stored) {
        Log::Error(Tag, "The rain template \"{0}\" is missing", path);
        return {};
    }
    const Ref<GameObject> copy = Instantiate(stored, parent);
    if (copy) copy->SetName(std::move(name));
    return copy;
}

// The parent is set first and the local pose reset afterwards, so the child sits exactly at the
// parent's origin with no rotation of its own.
Ref<GameObject> EmptyChild(const Ref<Transform>& parent, std::string name) {
    const Ref<GameObject> object = GameObject::Create(std::move(name));
    object->transform()->SetParent(parent, false);
    object->transform()->SetLocalPositionAndRotation(Vector3::zero, Quaternion::identity);
    return object;
}

Ref<ParticleSystem> Emitter(const Ref<GameObject>& root, std::string_view path) {
    if (!root) return {};
    const Ref<Transform> found = root->transform()->Find(path);
    return found ? found->GetComponent<ParticleSystem>() : Ref<ParticleSystem>();
}

// Looks the settings up on each call and does nothing when the scene has none.
void SetOpaqueRender(bool on) {
    const Ref<GameObject> init = GameObject::Find("Misc/Init");
    if (const Ref<LoadSettings> settings = init ? init->GetComponent<LoadSettings>() : Ref<LoadSettings>())
        settings->SetOpaqueRender(on);
}

void SetSoundsRaining(bool raining) {
    const Ref<GameObject> object = GameObject::Find("Misc/Other/EnvironmentSounds");
    if (const Ref<EnvironmentSounds> sounds =
            object ? object->GetComponent<EnvironmentSounds>() : Ref<EnvironmentSounds>())
        sounds->isRaining = raining;
}

}  // namespace

// Switches the whole rig. The world part works without a truck; the windows, spray, trailer and
// truck flag need one. isRainSet records the state for SetRainDrops.
void SkyValues::SetRainItems(bool enableRain) {
    if (enableRain) {
        const Ref<VehicleController> truck = CurrentTruck();
        isRainSet = true;
        // A rig that is still there is reused; building happens only when both references are
        // empty, as RemoveRainItems leaves them.
        if (!rainParticles && !rainSystem) BuildRainSystem(truck.Get());
        SetSoundsRaining(true);
        if (rainParticles) rainParticles->gameObject()->SetActive(true);
        // The limits for cloud and close mist are drawn afresh on each switch-on; this one lies
        // between 0.45 and 1.
        maxRainCloudCoverage = Random::Range(0.45f, 1.0f);
        if (lightning) lightning->gameObject()->SetActive(true);
        const bool inCab = InCab();
        // Drops are shown only in the driver's view with real-time drops on. This step never hides
        // them, which is left to BuildRainSystem and SetRainDrops.
        if (realTimeRainDrops && inCab && rainSystem)
            if (const Ref<GameObject> drops = Child(rainSystem->transform(), "RainDrops"))
                drops->SetActive(true);
        UpdateShaderPropertyIds();
        maxCloudDarkness = Random::Range(0.4f, 1.0f);
        maxCloseMist = Random::Range(0.2f, 0.6f);
        if (realTimeReflection && planarReflectionCamera) planarReflectionCamera->SetActive(true);
        if (!truck) return;
        // Refilled on each call, so a second switch-on adds no duplicates and the list belongs to
        // the current truck.
        rainWindows.clear();
        for (const char* path : {"Interior/RainLow/WindowsFront", "Interior/RainLow/WindowsSide"}) {
            const Ref<GameObject> window = Child(truck, path);
            const Ref<Renderer> renderer = window ? window->GetComponent<Renderer>() : Ref<Renderer>();
            // The shared material is changed, so every renderer that uses it shows the drops.
            const Ref<Material> material = renderer ? renderer->sharedMaterial() : Ref<Material>();
            if (!material) {
                Log::Error(Tag, "The truck has no rain window \"{0}\"", path);
                continue;
            }
            material->SetFloat("_Mist", 0.1f);
            material->SetFloat("_Drops", 0.35f);
            material->SetFloat("_Intensity", 1.0f);
            rainWindows.push_back(material);
        }
        // The RainParticles child doubles as the mark that this truck already has its spray.
        if (!Child(truck, "RainParticles")) BuildTruckSpray(*truck);
        SetTrailerRainParticles();
        if (inCab) SetOpaqueRender(true);
        truck->isRaining = true;
        return;
    }
    RemoveRainItems();
}

// With a null truck the rig is built without drop wipers.
void SkyValues::BuildRainSystem(VehicleController* truck) {
    const Ref<GameObject> misc = GameObject::Find("Misc");
    rainSystem = Place(RainSystemPath, misc ? misc->transform() : Ref<Transform>(), "RainSystem");
    if (!rainSystem) return;
    rainParticles = rainSystem->GetComponent<ProceduralSky::RainEffect>();
    // The setting 0 switches off the rig's Rain child, while the windscreen drops stay available.
    if (Prefs::DynamicLights() == 0)
        if (const Ref<GameObject> rain = Child(rainSystem->transform(), "Rain")) rain->SetActive(false);
    // The drop trails of the windscreen.
    for (const char* path : {"RainDrops/ParticleFront", "RainDrops/ParticleFrontTrail"}) {
        if (const Ref<ParticleSystem> drops = Emitter(rainSystem, path)) {
            drops->trails.lifetime = MinMaxCurve(1.0f);
            drops->trails.ratio = 0.5f;
            drops->trails.widthOverTrail = MinMaxCurve(0.7f);
        }
    }
    const Ref<GameObject> holder = Child(rainSystem->transform(), "RainDrops");
    if (!InCab() && holder) holder->SetActive(false);
    if (truck == nullptr) return;
    const Ref<GameObject> wipers = Child(truck->transform(), "Wipers");
    if (!wipers) {
        Log::Error(Tag, "The truck has no child \"Wipers\"");
    } else if (holder) {
        // The copy's side renderers are switched off below, leaving the sides to carry box
        // colliders, which start disabled.
        dropWipers = Instantiate(wipers, holder->transform());
        dropWipers->SetName("Wipers");
        Transform& w = *dropWipers->transform();
        w.SetLocalScale(Vector3(16.0f, 16.0f, 16.0f));
        w.SetLocalRotation(Quaternion::identity);
        // The default position goes in before the fits run, since several of them change y alone.
        w.SetLocalPosition(WipersPosition);
        Ref<Transform> sides[2] = {w.Find("Left"), w.Find("Right")};
        Ref<Physics::BoxCollider> colliders[2];
        for (int i = 0; i < 2; ++i) {
            if (!sides[i]) continue;
            sides[i]->SetLocalScale(Vector3(1.1f, 1.0f, 1.0f));
            if (const Ref<MeshRenderer> renderer = sides[i]->GetComponent<MeshRenderer>())
                renderer->SetEnabled(false);
            colliders[i] = sides[i]->gameObject()->AddComponent<Physics::BoxCollider>();
            Vector3 size = colliders[i]->size();
            size.z = 10.0f;
            colliders[i]->SetSize(size);
            colliders[i]->SetEnabled(false);
        }
        // Runs after the loop above, because a fit may resize the colliders created there.
        for (const WiperFit& fit : WiperFits) {
            if (truck->brand != fit.brand || truck->model != fit.model) continue;
            fit.apply(w, sides[0].Get(), sides[1].Get(), colliders[0].Get(), colliders[1].Get());
            break;
        }
    }
}

// Both templates hang from one holder, so RemoveRainItems can hide the truck's spray with a single
// switch. Emitter accepts an empty root, so a missing puddles template leaves both emitters empty.
void SkyValues::BuildTruckSpray(VehicleController& truck) {
    const Ref<GameObject> holder = EmptyChild(truck.transform(), "RainParticles");
    tireParticles = Place(TirePath, holder->transform(), "Tire");
    puddles = Place(PuddlesPath, holder->transform(), "Puddles");
    puddlesEmission = Emitter(puddles, "Puddles");
    splashEmission = Emitter(puddles, "Splash");
}

// The flags are set on every call, even when the spray already exists; the child's presence then
// ends the method, so a trailer gets one spray.
void SkyValues::SetTrailerRainParticles() {
    const Ref<TrailerController> trailer = CurrentTrailer();
    if (!trailer) return;
    trailer->isRaining = true;
    trailer->rained = true;
    trailer->dried = false;
    if (Child(trailer, "RainParticles")) return;
    const Ref<GameObject> holder = EmptyChild(trailer->transform(), "RainParticles");
    tireParticless = Place(TirePath, holder->transform(), "Tire");
    if (!tireParticless) return;
    const Ref<Transform> spray = tireParticless->transform();
    // The trailer receives its three spray transforms before SetRainSplashPosition is called on
    // it.
    trailer->rainSplashLeft = spray->Find("Left");
    trailer->rainSplashRight = spray->Find("Right");
    trailer->rainMist = spray->Find("Mist");
    trailer->SetRainSplashPosition(true);
}

// Undoes SetRainItems. The truck's and trailer's sprays are hidden and kept, while the rain system
// is destroyed and built anew next time. The trailer's rained flag stays set.
void SkyValues::RemoveRainItems() {
    isRainSet = false;
    if (lightning) lightning->gameObject()->SetActive(false);
    RenderSettings::Values().reflectionIntensity = 0.0f;
    ApplyRoadShader(RoadShader::Dry);
    UpdateShaderPropertyIds();
    SetSoundsRaining(false);
    if (planarReflectionCamera) planarReflectionCamera->SetActive(false);
    const Ref<VehicleController> truck = CurrentTruck();
    if (const Ref<GameObject> spray = Child(truck, "RainParticles")) spray->SetActive(false);
    if (const Ref<TrailerController> trailer = CurrentTrailer()) {
        trailer->isRaining = false;
        if (const Ref<GameObject> spray = Child(trailer, "RainParticles")) spray->SetActive(false);
    }
    // Works from the stored list, so the windows are dried even if the player no longer has that
    // truck. _Intensity keeps its value.
    for (const Ref<Material>& window : rainWindows) {
        if (!window) continue;
        window->SetFloat("_Mist", 0.0f);
        window->SetFloat("_Drops", 0.0f);
    }
    if (const Ref<GameObject> system = rainSystem ? rainSystem : GameObject::Find(RainSystemPath))
        Object::Destroy(system);
    // Cleared so that the next SetRainItems(true) passes its guard and builds a rig; the drop
    // wipers were a child of the old one.
    rainSystem = {};
    rainParticles = {};
    dropWipers = {};
    SetOpaqueRender(false);
    if (truck) truck->isRaining = false;
}

// Only the exact text High turns the drops on. The choice is stored before the test, so one made
// in dry weather takes effect when rain is next switched on in the driver's view.
void SkyValues::SetRainDrops(std::string_view quality) {
    realTimeRainDrops = quality == "High";
    if (!isRainSet || !InCab() || !rainSystem) return;
    if (const Ref<GameObject> drops = Child(rainSystem->transform(), "RainDrops"))
        drops->SetActive(realTimeRainDrops);
}

}  // namespace Orvex

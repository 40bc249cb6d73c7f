// The shadow casters made once the truck is complete (part of LoadVehicle).
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "truck/Interior.h"
#include "truck/LoadVehicle.h"
#include "truck/TruckHierarchy.h"
#include "truck/TruckLayers.h"
#include "truck/TruckModelTable.h"
#include "truck/VehicleController.h"

namespace Orvex {

namespace {

// Works on the children of the parent, not on the parent's own renderer. Each child's whole
// subtree is covered, inactive renderers included, so a part switched on later casts in the same
// way.
void CastShadowsOnly(const Ref<Transform>& parent) {
    if (!parent) return;
    for (int i = 0; i < parent->childCount(); ++i) {
        const Ref<Transform> child = parent->GetChild(i);
        for (const Ref<Renderer>& renderer : child->GetComponentsInChildren<Renderer>(true))
            renderer->shadowCastingMode = ShadowCastingMode::ShadowsOnly;
        TruckHierarchy::SetLayerRecursively(child, TruckLayers::Vehicles);
    }
}

// Takes the meshes under the children, inactive ones too; a renderer on the parent itself keeps
// its mode. A null parent is accepted, so callers can pass the result of Find directly.
void ShadowsOff(const Ref<Transform>& parent) {
    if (!parent) return;
    for (int i = 0; i < parent->childCount(); ++i)
        for (const Ref<MeshRenderer>& renderer :
             parent->GetChild(i)->GetComponentsInChildren<MeshRenderer>(true))
            renderer->shadowCastingMode = ShadowCastingMode::Off;
}

}  // namespace

void LoadVehicle::SetShadows() {
    // A vehicle without configuration has no shadow-caster step (and keeps this component).
    if (!isCLDVehicle) {
        shadowsFinished = true;
        return;
    }
    // The flag is set before the coroutine starts, so a second call during its wait does not make
    // a second set of casters.
    if (shadowsStarted) return;
    shadowsStarted = true;
    StartCoroutine(ShadowRoutine());
}

Coroutine LoadVehicle::ShadowRoutine() {
    co_await WaitForSeconds(1.0f);
    MakeShadowCasters();
    shadowsFinished = true;
    // The component removes itself once the casters exist, so shadowsFinished has to be set before
    // this line.
    Object::Destroy(Ref<LoadVehicle>(this));
}

void LoadVehicle::MakeShadowCasters() {
    const Ref<Transform> root = Root();
    const Ref<GameObject> casters = GameObject::Create("ShadowCasters", root);
    casters->transform()->SetLocalPositionAndRotation(Vector3(), Quaternion::identity);
    if (const Ref<Transform> chassisLod = root->Find("Chassis.LOD")) {
        const Ref<GameObject> copy = Instantiate(chassisLod->gameObject(), casters->transform());
        copy->SetName("ChassisShadowCaster");
        CastShadowsOnly(copy->transform());
    }
    // The cabin's copy hangs under the cabin and not under ShadowCasters, so that it follows the
    // cabin when that moves.
    const Ref<Transform> cabin = root->Find("Cabin");
    if (const Ref<Transform> cabinLod = root->Find("Cabin.LOD"); cabinLod && cabin) {
        const Ref<GameObject> copy = Instantiate(cabinLod->gameObject(), cabin);
        copy->SetName("CabinShadowCaster");
        copy->transform()->SetLocalPositionAndRotation(Vector3(), Quaternion::identity);
        CastShadowsOnly(copy->transform()->Find("Container"));
    }
    // The detailed parts stop casting because the copies now do it. CabinShadowCaster lies beside
    // Cabin/Container, not in it, so this pass does not reach it.
    ShadowsOff(root->Find("Cabin/Container"));
    ShadowsOff(root->Find("Cabin/Wipers"));
    ShadowsOff(root->Find("Interior/Wipers"));
    ShadowsOff(root->Find("Chassis"));
    const Ref<Transform> side = root->Find("WindowsSide");
    const Ref<Transform> glass = root->Find("Cabin/Container/Glass");
    if (side && glass) {
        side->SetParent(glass, /*worldPositionStays=*/true);
        if (vehicleController) vehicleController->sideWindowsExterior = side;
        // How far the cabin has moved up or down from its start height. The side windows hung
        // under the root until now and missed that movement, so it is added after the change of
        // parent. A cabin at 1.25 with a start of 1.0 gives 0.25.
        const float d = cabin ? cabin->localPosition().y - cabinStartPos : 0.0f;
        side->SetLocalPosition(side->localPosition() + Vector3(0, d, 0));
        const Ref<Interior> interior = vehicleController ? vehicleController->interior : Ref<Interior>();
        if (interior) {
            const auto base = Rule().sideWindowBase;
            // With a base in the model's rule the result does not depend on the old value: base
            // (0.1, 0.4) and d 0.25 give (0.35, 0.65). Without one, d is added to the present
            // position.
            interior->windowSidePositionExt =
                base ? Vector2(base->x + d, base->y + d) : interior->windowSidePositionExt + Vector2(d, d);
        }
    }
}

}  // namespace Orvex

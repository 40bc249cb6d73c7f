// The cabin, roof and interior variants of a configurable truck (part of LoadVehicle).
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "truck/LoadVehicle.h"
#include "truck/TruckHierarchy.h"
#include "truck/TruckModelTable.h"
#include "truck/TruckScene.h"

namespace Orvex {

namespace {

// Sets blended probes and a shared anchor on the renderers of a subtree, inactive ones included.
// With includeSelf false, a renderer on the root itself is passed over.
void AnchorRenderers(const Ref<Transform>& root, const Ref<Transform>& anchor, bool includeSelf) {
    if (!root) return;
    for (const Ref<Renderer>& renderer : root->GetComponentsInChildren<Renderer>(true)) {
        if (!includeSelf && renderer->transform() == root) continue;
        renderer->reflectionProbeUsage = ReflectionProbeUsage::BlendProbes;
        renderer->probeAnchor = anchor;
    }
}

}  // namespace

// Settles which cabin variant stays and then moves wipers, side windows and lights directly under
// the root. Later steps use those places: MakeShadowCasters, for one, looks for "WindowsSide" as a
// child of the root.
void LoadVehicle::SelectModel() {
    if (!isCLDVehicle) return;
    const TruckModelRule& rule = Rule();
    const Ref<Transform> root = Root();
    if (!rule.cabinKeep.empty()) {
        // The variant exists in a detailed and a ".LOD" form, and both must agree. With keep "A"
        // and drop "B", "Cabin/B" and "Cabin.LOD/B.LOD" are destroyed, while "Cabin/A" and
        // "Cabin.LOD/A.LOD" are switched on.
        const std::string keep(rule.cabinKeep), drop(rule.cabinDrop);
        TruckHierarchy::Destroy(root, "Cabin/" + drop);
        TruckHierarchy::Destroy(root, "Cabin.LOD/" + drop + ".LOD");
        TruckHierarchy::SetActive(root, "Cabin.LOD/" + keep + ".LOD", true);
        TruckHierarchy::SetActive(root, "Cabin/" + keep, true);
        // On this one chassis the windshield is part of the chassis and has to match the cabin:
        // with keep "A" and drop "B", "WindshieldA" is switched on and "WindshieldB" off.
        if (jstrk.Chassis == rule.windshieldChassis) {
            TruckHierarchy::SetActive(root, "Chassis/" + jstrk.Chassis + "/Windshield" + keep, true);
            TruckHierarchy::SetActive(root, "Chassis/" + jstrk.Chassis + "/Windshield" + drop, false);
        }
    }
    if (!rule.wipers.empty()) TruckHierarchy::MoveTo(root, rule.wipers, root);
    if (const Ref<Transform> side = root->Find(rule.sideWindows)) {
        AnchorRenderers(side, TruckScene::ProbeAnchor(true), true);
        // Keeping the world position leaves the windows where they were although their parent
        // changes.
        side->SetParent(root, /*worldPositionStays=*/true);
    }
    TruckHierarchy::MoveTo(root, "Chassis/Lights", root);
    // The lookup is for a direct child of the root, so it has to come after the move of the wipers
    // above.
    AnchorRenderers(root->Find("Wipers"), TruckScene::ProbeAnchor(false), true);
}

// Shows one roof by switching off the whole "Roofs" folder and then switching the chosen one on,
// first in the detailed cabin and then in its ".LOD" twin. Nothing is destroyed, so another roof
// can still be chosen later.
void LoadVehicle::SelectCabin() {
    if (!isCLDVehicle) return;
    const TruckModelRule& rule = Rule();
    if (!rule.roofSelection) return;
    if (!rule.noRoofChassis.empty() && jstrk.Chassis == rule.noRoofChassis) return;
    const Ref<Transform> root = Root();
    // An unset cabin means the roof called "Normal"; SelectInterior uses the same default, so roof
    // and interior agree.
    const std::string roof = jstrk.Cabin.empty() ? std::string("Normal") : jstrk.Cabin;
    const std::string roofs = TruckHierarchy::Join("Cabin", rule.roofFolder, "Roofs");
    TruckHierarchy::DeactivateChildren(root->Find(roofs));
    TruckHierarchy::SetActive(root, roofs + "/" + roof, true);
    if (!root->Find("Cabin.LOD")) return;
    // The LOD folder falls back to the detailed folder's name. A folder "Top" becomes "Top.LOD",
    // and an empty name stays empty so that no bare ".LOD" segment enters the path.
    const std::string_view lodName = rule.roofLodFolder.empty() ? rule.roofFolder : rule.roofLodFolder;
    const std::string lodRoofs = TruckHierarchy::Join(
        "Cabin.LOD", lodName.empty() ? std::string() : std::string(lodName) + ".LOD", "Roofs.LOD");
    TruckHierarchy::DeactivateChildren(root->Find(lodRoofs));
    TruckHierarchy::SetActive(root, lodRoofs + "/" + roof + ".LOD", true);
}

void LoadVehicle::SelectInterior() {
    if (!isCLDVehicle) return;
    const TruckModelRule& rule = Rule();
    if (rule.interiorKeep.empty()) return;
    const Ref<Transform> root = Root();
    const std::string kept = jstrk.Cabin.empty() ? std::string("Normal") : jstrk.Cabin;
    // The interior gets a fixed height, but the camera is raised by 0.15 from where it stands, so
    // each further call would lift the camera again.
    if (rule.interiorRaised) {
        if (const Ref<Transform> interior = root->Find("Interior")) interior->SetLocalPosition({0, 0.03f, 0});
        if (const Ref<Transform> camera = root->Find("Pivots/Camera/InteriorPortrait"))
            camera->SetLocalPosition(camera->localPosition() + Vector3(0, 0.15f, 0));
    }
    TruckHierarchy::Destroy(root, "Interior/Base2/" + std::string(rule.interiorDrop));
    if (const Ref<Transform> base = root->Find("Interior/Base2/" + std::string(rule.interiorKeep))) {
        // The children are collected first because DestroyImmediate changes the child list that
        // the loop walks by index.
        std::vector<Ref<GameObject>> others;
        for (int i = 0; i < base->childCount(); ++i)
            if (base->GetChild(i)->gameObject()->name() != kept)
                others.push_back(base->GetChild(i)->gameObject());
        for (const Ref<GameObject>& other : others) Object::DestroyImmediate(other);
    }
}

}  // namespace Orvex

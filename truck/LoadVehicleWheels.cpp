// The wheel models of a configurable truck, built per axle from the shared wheel library under the
// vehicle's wheels (part of LoadVehicle).
#include "engine/assets/AssetSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleWheel.h"
#include "engine/vehicle/WheelSet.h"
#include "truck/ConfigNotation.h"
#include "truck/LoadVehicle.h"
#include "truck/TruckHierarchy.h"
#include "truck/TruckLayers.h"
#include "truck/VehicleController.h"

#include <set>
#include <string>

namespace Orvex {

namespace {

constexpr const char* Tag = "LoadVehicle";
constexpr const char* WheelLibrary = "Vehicle/Truck/Shared/Wheels/Wheels";
constexpr const char* WheelParts = "Vehicle/Truck/Shared/Wheels/Parts/";

// Gathers the children before destroying them, since immediate destruction would shift the indices
// during the loop.
void DestroyChildren(const Ref<Transform>& parent) {
    if (!parent) return;
    std::vector<Ref<GameObject>> children;
    for (int i = 0; i < parent->childCount(); ++i) children.push_back(parent->GetChild(i)->gameObject());
    for (const Ref<GameObject>& child : children) Object::DestroyImmediate(child);
}

// Copies one model out of the library and renames it, because LoadWheel and later lookups go by
// fixed part names. The copy is switched on whatever the model's own state was. An empty result
// means that the model or its copy is missing.
Ref<GameObject> CopyPart(const Ref<Transform>& models, std::string_view path, const Ref<Transform>& parent,
                         std::string name) {
    const Ref<Transform> model = models->Find(path);
    if (!model) return {};
    const Ref<GameObject> copy = Instantiate(model->gameObject(), parent);
    if (!copy) return {};
    copy->SetName(std::move(name));
    copy->SetActive(true);
    return copy;
}

// "_Metallic" and, with a colour, "_BaseColor" on the renderer's own material. A colour that does
// not read is logged once per load of the wheels (reported holds what was), not once per wheel.
void Paint(const Ref<Transform>& part, float metallic, const std::string& colour, std::string_view field,
           std::set<std::string>& reported) {
    const Ref<Renderer> renderer = part ? part->GetComponent<Renderer>() : Ref<Renderer>();
    if (!renderer || !renderer->sharedMaterial()) return;
    const Ref<Material> own = renderer->material();
    own->SetFloat("_Metallic", metallic);
    std::string error;
    // There are three outcomes: a parsed colour is applied, a failure with a message is logged,
    // and a failure without one leaves the model's colour alone. The insert reports true just for
    // a new message, so four wheels with the same bad colour log it once.
    if (const auto parsed = ConfigNotation::ParseColor(colour, field, &error)) {
        own->SetColor("_BaseColor", *parsed);
    } else if (!error.empty() && reported.insert(error).second) {
        Log::Error("TruckConfig", error);
    }
}

// The transform each wheel model is built under, in axle order, left first: the wheels of the
// vehicle's ground-contact wheel set, or before that is made, the truck's wheel objects in
// hierarchy order.
std::vector<Ref<Transform>> WheelTransforms(const VehiclePhysics::Vehicle& vehicle) {
    std::vector<Ref<Transform>> transforms;
    if (const VehiclePhysics::WheelSet* set = vehicle.wheelSet()) {
        // A missing wheel still takes its place in the list as a null entry. LoadWheels finds
        // wheels by position, and a dropped entry would shift those of the later axles.
        for (const Ref<VehiclePhysics::VehicleWheel>& wheel : set->wheels())
            transforms.push_back(wheel ? wheel->transform() : Ref<Transform>());
        return transforms;
    }
    for (const Ref<VehiclePhysics::VehicleWheel>& wheel :
         vehicle.gameObject()->GetComponentsInChildren<VehiclePhysics::VehicleWheel>(
             /*includeInactive=*/true))
        transforms.push_back(wheel->transform());
    return transforms;
}

}  // namespace

// Rebuilds the wheel models of the whole truck: it picks a front and a rear design, makes one
// temporary copy of the wheel library, and lets LoadWheel copy parts from it to each wheel. It can
// run again, as the old models are removed first.
void LoadVehicle::LoadWheels(const std::vector<Zqt::WheelData>& orgWheels) {
    if (!isCLDVehicle) return;
    // The given wheels are used when the configuration has no list of its own. The pointers taken
    // below point into this vector, so it must not change until the axles are done.
    if (!wheels.hasList) wheels.WheelData = orgWheels;
    reportedWheelColours.clear();
    const Zqt::WheelData* front = nullptr;
    const Zqt::WheelData* rear = nullptr;
    // With several designs of one type, the last in the list wins. Designs of other types are
    // ignored.
    for (const Zqt::WheelData& design : wheels.WheelData) {
        if (design.Type == "Front") front = &design;
        if (design.Type == "Rear") rear = &design;
    }
    const Ref<VehiclePhysics::Vehicle> vehicle =
        vehicleController ? vehicleController->vehicleController : Ref<VehiclePhysics::Vehicle>();
    if (!vehicle) return;
    const std::vector<Ref<Transform>> wheelTransforms = WheelTransforms(*vehicle);
    // One copy of the library serves all wheels and is destroyed at the end. It is deactivated in
    // the meantime so that its models do not show in the scene; CopyPart switches the copies on
    // again.
    const Ref<GameObject> library = AssetSystem::Instantiate(WheelLibrary);
    if (!library) return;
    library->SetActive(false);
    library->SetName("Wheels");
    const auto& axles = vehicle->axles();
    for (std::size_t axle = 0; axle < axles.size(); ++axle) {
        // Steering decides the design, not the place on the truck: a steered axle at the back also
        // gets front wheels.
        const Zqt::WheelData* design =
            axles[axle].steeringMode != VehiclePhysics::SteeringMode::Disabled ? front : rear;
        for (std::size_t side = 0; side < 2; ++side) {
            // Two wheels per axle, in the order WheelTransforms returns them: axle 1 uses entries
            // 2 and 3.
            const std::size_t index = axle * 2 + side;
            const Ref<Transform> wheel =
                index < wheelTransforms.size() ? wheelTransforms[index] : Ref<Transform>();
            if (!wheel) {
                Log::Error(Tag, "{0}: no wheel transform for axle {1}", truck->name(), int(axle));
                continue;
            }
            // The old models go before the design is checked, so a wheel without a design ends up
            // bare.
            DestroyChildren(wheel);
            if (!design) {
                Log::Error(Tag, "{0}: no wheel design for axle {1}", truck->name(), int(axle));
                continue;
            }
            // A failed wheel is logged and the loop goes on, so one bad design does not stop the
            // other wheels.
            if (const Result<void> built = LoadWheel(wheel, library->transform(), *design); !built)
                Log::Error(Tag, "{0}: {1}", truck->name(), built.Error());
        }
    }
    Object::DestroyImmediate(library);
}

// Builds one wheel under its transform from rim, tyre, low-detail model and shadow caster. The
// order matters: copy the parts, drop unused tyre variants, turn the parts to their side, paint
// them, and finally hang the chosen accessories on the placeholders.
Result<void> LoadVehicle::LoadWheel(const Ref<Transform>& parent, const Ref<Transform>& wheelModels,
                                    const Zqt::WheelData& data) {
    if (!isCLDVehicle) return Result<void>::Success();
    const bool isFront = data.Type == "Front";
    const std::string lod = isFront ? "Front.Lod" : "Rear.Lod";
    const Ref<GameObject> rim = CopyPart(wheelModels, data.Type + "/" + data.Name, parent, "Rim");
    const Ref<GameObject> tyre = CopyPart(
        wheelModels, data.Type + "/" + (isFront ? "Tyre_FrontType1" : "Tyre_RearType1"), parent, "Tyre");
    // The same low-detail model is copied twice, once to be seen and once to cast the shadow.
    const Ref<GameObject> lowDetail = CopyPart(wheelModels, lod, parent, "Lod");
    const Ref<GameObject> shadow = CopyPart(wheelModels, lod, parent, "ShadowCaster");
    // All four parts are required. The message names the rim's path, even when another part is the
    // missing one.
    if (!rim || !tyre || !lowDetail || !shadow)
        return Result<void>::Failure("the wheel library has no \"" + data.Type + "/" + data.Name +
                                     "\" wheel");
    // Only the direct children are changed, and only the renderers on them; deeper objects keep
    // their shadow mode and layer.
    for (int i = 0; i < shadow->transform()->childCount(); ++i) {
        const Ref<Transform> child = shadow->transform()->GetChild(i);
        for (const Ref<Renderer>& renderer : child->GetComponents<Renderer>())
            renderer->shadowCastingMode = ShadowCastingMode::ShadowsOnly;
        child->gameObject()->SetLayer(TruckLayers::Default);
    }
    // Keeps the tyre variant named in the design. Children whose names start with "Items" stay
    // too, because the "TyreItems" slot below is looked up there. Destruction waits until the loop
    // over the children has ended.
    std::vector<Ref<GameObject>> unused;
    for (int i = 0; i < tyre->transform()->childCount(); ++i) {
        const Ref<GameObject> variant = tyre->transform()->GetChild(i)->gameObject();
        if (variant->name() != data.Tyre && !variant->name().starts_with("Items")) unused.push_back(variant);
    }
    for (const Ref<GameObject>& variant : unused) Object::DestroyImmediate(variant);
    // Wheels at a negative local x are turned half round so that the same model faces outwards on
    // both sides: x = -1 gives 180 degrees, x = 1 none.
    const Quaternion turn =
        parent->localPosition().x < 0.0f ? Quaternion::Euler(0, 180, 0) : Quaternion::identity;
    for (const Ref<GameObject>& part : {rim, tyre, lowDetail, shadow})
        part->transform()->SetLocalRotation(turn);
    Paint(rim->transform()->Find("Main"), data.MetallicMiddle, data.ColorMiddle, "WheelData.ColorMiddle",
          reportedWheelColours);
    Paint(rim->transform()->Find("Frame"), data.MetallicFrame, data.ColorFrame, "WheelData.ColorFrame",
          reportedWheelColours);
    // Each detail fills one slot. "TyreItems" means the tyre's own "Items", and any other name is
    // looked up on the rim: a detail "Nuts" goes to "Items/Nuts".
    for (const Zqt::WheelDetails& detail : data.Details) {
        const Ref<Transform> slot = detail.Name == "TyreItems"
                                        ? tyre->transform()->Find("Items")
                                        : rim->transform()->Find("Items/" + detail.Name);
        // The selected name serves twice: as the placeholder that gives the position, and as the
        // part to load from the shared folder. Where either is missing, the slot is skipped and
        // the wheel still counts as built.
        const Ref<Transform> placeholder = slot ? slot->Find(detail.Selected) : Ref<Transform>();
        if (!placeholder) {
            Log::Error(Tag, "wheel part slot \"{0}\" has no placeholder \"{1}\"", detail.Name,
                       detail.Selected);
            continue;
        }
        const Ref<GameObject> item = AssetSystem::Instantiate(WheelParts + detail.Selected, slot);
        if (!item) continue;
        item->SetName("SelectedItem");
        // The placeholder's world pose is copied, which already contains the half turn given to
        // rim and tyre.
        item->transform()->SetPositionAndRotation(placeholder->position(), placeholder->rotation());
        Paint(item->transform(), detail.Metallic, detail.Color, "WheelDetails.Color", reportedWheelColours);
    }
    return Result<void>::Success();
}

}  // namespace Orvex

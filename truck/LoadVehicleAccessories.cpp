// The accessory slots of a configurable truck (part of LoadVehicle).
#include "engine/core/Invariant.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "truck/LoadVehicle.h"
#include "truck/TruckHierarchy.h"
#include "truck/TruckModelTable.h"

namespace Orvex {

namespace {

// Applies one accessory choice to the truck's hierarchy. The choice is first recorded in the
// catalogue, then the slot's path is resolved for the model and detail level, the group's variants
// are hidden and the chosen one is shown. Model rules switch related parts along the way. Cases
// that depend on other slots are worked out from the catalogue afterwards, so they see the new
// choice. Last, the slots that the accessory excludes are emptied through the same method.
void ShadowsOnly(const Ref<Transform>& root, std::string_view path) {
    const Ref<Transform> found = root->Find(path);
    if (!found) return;
    for (const Ref<Renderer>& renderer : found->GetComponents<Renderer>())
        renderer->shadowCastingMode = ShadowCastingMode::ShadowsOnly;
}

bool SlotSelected(const Zqt::AccessoriesList& list, std::string_view slot, std::string_view item) {
    for (const Zqt::AccessorySlot& entry : list.Accessories)
        if (entry.Name == slot && entry.Selected == item) return true;
    return false;
}

// Counts both an empty selection and the literal "None" as nothing fitted; SelectAccessory itself
// stores "None" as an empty string.
bool SlotFitted(const Zqt::AccessoriesList& list, std::string_view slot) {
    for (const Zqt::AccessorySlot& entry : list.Accessories)
        if (entry.Name == slot && !entry.Selected.empty() && entry.Selected != "None") return true;
    return false;
}

}  // namespace

// Succeeds without touching anything for a truck that is not configurable. `type` names the slot
// and `name` the variant; "None" empties the slot, and `isLod` works on the low-detail copy of the
// group instead.
Result<void> LoadVehicle::SelectAccessory(const std::string& name, const std::string& type, bool isLod) {
    if (!isCLDVehicle) return Result<void>::Success();
    if (!accessoriesList) return Result<void>::Failure("no accessory catalogue");
    Zqt::AccessorySlot* slot = accessoriesList->Slot(type);
    if (!slot) return Result<void>::Failure("no accessory slot \"" + type + "\"");
    const bool none = name == "None";
    // Must come before ApplyAccessoryModelCases, which reads the selections from the catalogue
    // rather than from the arguments.
    slot->Selected = none ? std::string() : name;
    // A copy, because the LOD and placeholder steps below rewrite it while the catalogue keeps its
    // template for the next call.
    std::string path = slot->Path;
    const TruckModelRule& rule = Rule();
    const Ref<Transform> root = Root();
    if (Has(rule.cases, ModelCase::MirrorShadowsOnly) && !isLod && type == "Mirrors" &&
        (name == "Plastic_2" || name == "Colored_2")) {
        ShadowsOnly(root, "Interior/Mirrors/Left/Top");
        ShadowsOnly(root, "Interior/Mirrors/Left/Top/Plastic");
    }
    if (isLod) path = TruckHierarchy::LodPath(path);
    // For example, "Cabin/{0}/Parts" with the cabin as source and jstrk.Cabin "Topline" becomes
    // "Cabin/Topline/Parts".
    if (const auto source = rule.PlaceholderFor(type))
        path =
            Invariant::Replace(path, "{0}", *source == PlaceholderSource::Model ? jstrk.Model : jstrk.Cabin);
    if (Has(rule.cases, ModelCase::SpoilerAndSkirtParts)) {
        if (type == "SpoilerBottom" && !none)
            TruckHierarchy::SetActive(root, "Cabin/Parts/SpoilerBottom/Extension/Plastic",
                                      jstrk.Cabin == "Topline");
        // Emptying the slot also lands here: "None" is neither of the two names, so the exhaust is
        // shown again.
        if (type == "Skirts" && !isLod)
            TruckHierarchy::SetActive(root, "Chassis/Parts/Exhaust",
                                      name != "Plastic_1" && name != "Colored_1");
    }
    if (Has(rule.cases, ModelCase::GrillVariants) && type == "Grills") {
        TruckHierarchy::DeactivateChildren(root->Find("Chassis/Parts/Grills"));
        if (!none) TruckHierarchy::SetActive(root, "Chassis/Parts/Grills/" + name, true);
    }
    const Ref<Transform> group = root->Find(path);
    if (!group) return Result<void>::Failure("no accessory group \"" + path + "\"");
    // The child named "Collider" keeps its state, so changing the variant does not switch off the
    // group's collision shape.
    for (int i = 0; i < group->childCount(); ++i) {
        const Ref<GameObject> child = group->GetChild(i)->gameObject();
        if (child->name() != "Collider") child->SetActive(false);
    }
    if (!none && !TruckHierarchy::SetActive(group, isLod ? name + ".LOD" : name, true))
        return Result<void>::Failure("no accessory \"" + path + "/" + name + "\"");
    // Runs for "None" too, so that emptying a slot also updates the parts that follow it.
    ApplyAccessoryModelCases(path);
    if (!none) {
        const std::vector<std::string> disabled = slot->Disable;  // the cascade may touch the catalogue
        // The nested call passes "None" and so skips this block: the cascade is one level deep,
        // and two slots that exclude each other cannot loop. The first failure leaves the
        // remaining slots as they are.
        for (const std::string& other : disabled) {
            const Result<void> emptied = SelectAccessory("None", other, isLod);
            if (!emptied) return emptied;
        }
    }
    return Result<void>::Success();
}

// The cases that follow other slots' choices once the group at `path` is shown.
void LoadVehicle::ApplyAccessoryModelCases(const std::string& path) {
    const TruckModelRule& rule = Rule();
    const Ref<Transform> root = Root();
    if (Has(rule.cases, ModelCase::SpoilerDoorVariant)) {
        for (const Zqt::AccessorySlot& spoiler : accessoriesList->Accessories) {
            if (spoiler.Name != "Spoiler" || spoiler.Selected != "SpoilerTop") continue;
            // Only the exact selection "Colored" picks the coloured finish; an empty or different
            // door choice gives plastic.
            const bool colored = SlotSelected(*accessoriesList, "DoorBottom", "Colored");
            const std::string base = path + "/" + spoiler.Selected + "/";
            TruckHierarchy::SetActive(root, base + (colored ? "Colored" : "Plastic"), true);
            TruckHierarchy::SetActive(root, base + (colored ? "Plastic" : "Colored"), false);
            break;
        }
    }
    // Both sides are written on each call, so the result does not depend on the earlier state.
    // With AirIntake emptied, `intake` is false: the intake and its two hinges are hidden, and
    // Adblue and the other two hinges are shown.
    if (Has(rule.cases, ModelCase::AirIntakeHinges) && jstrk.Chassis == "4x2") {
        const bool intake = SlotFitted(*accessoriesList, "AirIntake");
        const std::string chassis = "Chassis/" + jstrk.Chassis + "/Parts/Adblue_AirIntake/";
        TruckHierarchy::SetActive(root, chassis + "AirIntake", intake);
        TruckHierarchy::SetActive(root, "Cabin/Parts/Spoiler/Top_Colored/HingeWith_Intake_1", intake);
        TruckHierarchy::SetActive(root, "Cabin/Parts/Spoiler/Top_Plastic/HingeWith_Intake_2", intake);
        TruckHierarchy::SetActive(root, chassis + "Adblue", !intake);
        TruckHierarchy::SetActive(root, "Cabin/Parts/Spoiler/Top_Colored/HingeWithOut_Intake_1", !intake);
        TruckHierarchy::SetActive(root, "Cabin/Parts/Spoiler/Top_Plastic/HingeWithOut_Intake_2", !intake);
    }
}

}  // namespace Orvex

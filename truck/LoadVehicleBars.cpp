// Light bars, lamps and number plates of a configurable truck (part of LoadVehicle). Failures are
// silent and end only the bar or the plate step concerned.
#include "engine/assets/AssetSystem.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "truck/ConfigNotation.h"
#include "truck/LoadVehicle.h"
#include "truck/SkyLightsRole.h"
#include "truck/TruckHierarchy.h"
#include "truck/TruckModelTable.h"
#include "truck/TruckScene.h"
#include "truck/VehicleAudio.h"

namespace Orvex {

namespace {

// Builds the bars of a truck from a shared bar set placed under its root. LoadBars hides the whole
// set, then SelectBar shows, places and paints each configured bar and SelectBarItems mounts its
// lamps. Along the way these two collect the lamp colours and the plate flag, which the closing
// steps use for the rear plate and the sky's headlight colour. Unused parts are destroyed only
// after the selection is complete. CabinCombined relies on the catalogue that LoadBars parsed and
// moves the cabin-mounted bars under the cabin.
constexpr const char* InnerItems = "Vehicle/Truck/Shared/Bars/InnerItems/";

// Accepts an unset `part` and returns an empty reference when there is no renderer or no material,
// so callers need just one check before painting.
Ref<Material> OwnMaterial(const Ref<Transform>& part) {
    const Ref<Renderer> renderer = part ? part->GetComponent<Renderer>() : Ref<Renderer>();
    if (!renderer || !renderer->sharedMaterial()) return {};
    return renderer->material();
}

void AnchorPart(const Ref<Transform>& part, const Ref<Transform>& anchor) {
    for (const Ref<Renderer>& renderer : part->GetComponents<Renderer>()) renderer->probeAnchor = anchor;
}

bool IsBeacon(std::string_view item) {
    return item == "BeaconLight" || item == "BeaconLight2" || item == "BeaconLight_Curved";
}

// The lamp glass of an item and its night emission.
std::optional<float> NightEmissive(std::string_view item, std::string_view child) {
    if ((item == "BeaconLight" || item == "BeaconLight_Curved") && child == "BeaconLight_Metal")
        return 100.0f;
    // Matched by prefix, unlike the other lamps, so that a child such as "BeaconLight2_Metal_1"
    // counts as glass too.
    if (item == "BeaconLight2" && child.starts_with("BeaconLight2_Metal")) return 100.0f;
    if (item == "LedStrobe" && (child == "LedStrobe_L_Lights" || child == "LedStrobe_R_Lights")) return 50.0f;
    return std::nullopt;
}

}  // namespace

// With no configured bars it returns before doing anything: hasBars stays false and the beacon
// global is not written.
void LoadVehicle::LoadBars() {
    if (!isCLDVehicle || barList.Items.empty()) return;
    hasBars = true;
    const Ref<Transform> root = Root();
    const std::string set =
        "Vehicle/Truck/Shared/Bars/" + Rule().BarSetName(jstrk.Brand, jstrk.Model, jstrk.Year);
    const Ref<GameObject> bars = AssetSystem::Instantiate(set, root);
    if (bars) {
        // The later lookups all start with "Bars/", so the instance must carry this name before
        // any bar is selected.
        bars->SetName("Bars");
        const std::string catalogue = ModelFolder() + "/Accessories/Bars";
        // Without a usable catalogue barsList keeps its present content and the bars are still
        // selected; a bar with no entry there simply stays where the set puts it.
        if (const Ref<TextAsset> text =
                Resources::CleanPath(catalogue) ? Resources::Load<TextAsset>(catalogue) : Ref<TextAsset>())
            barsList = Zqt::AccessoryBarsList::Parse(text->text(), catalogue);
        // Everything starts hidden and SelectBar turns on what is configured, which is how
        // PruneBars later tells used slots from unused ones.
        TruckHierarchy::DeactivateChildren(bars->transform());
        for (const Zqt::BarItems& bar : barList.Items) {
            // A bar that fails gets no lamps, and a lamp that fails ends the remaining lamps of
            // its bar; the next bar is tried in both cases.
            if (!SelectBar(bar.Selected, bar.Bar, bar.Color, bar.Metallic)) continue;
            for (const Zqt::BarItemSlots& slot : bar.Items)
                if (!SelectBarItems(bar.Bar, bar.Selected, slot.Item, slot.Slot, slot.Color)) break;
        }
        // Must run before PruneBars: it activates LicensePlateBack, which would otherwise still be
        // inactive and be destroyed.
        if (hasLicensePlate) PlaceRearPlate();
        PruneBars();
        AverageLampColours();
    }
    // Reached even when the bar set could not be instantiated, so the beacons start switched off
    // either way.
    Shader::SetGlobalFloat("_IsBeaconOn", 0.0f);
}

// `type` is the slot under "Bars" and `name` the model inside it. The slot is activated before the
// model is looked up, so a failure on the model leaves an active slot with its children hidden.
Result<void> LoadVehicle::SelectBar(const std::string& name, const std::string& type,
                                    const std::string& color, float metallic) {
    if (!isCLDVehicle) return Result<void>::Success();
    const Zqt::AccessoryBars* entry = nullptr;
    // The loop does not stop at a match, so the last of several entries with the same name is
    // used.
    for (const Zqt::AccessoryBars& candidate : barsList.AccessoryBars)
        if (candidate.Name == type) entry = &candidate;
    const Zqt::AccessoryBarItems* item =
        entry && !entry->AccessoryBarItems.empty() ? &entry->AccessoryBarItems.front() : nullptr;
    const TruckModelRule& rule = Rule();
    const Ref<Transform> root = Root();
    // These two bars replace the plastic and coloured bumper parts on the chassis named by the
    // rule; an empty name in the rule turns this off.
    if ((type == "MultiBar" || type == "BullBar") && !rule.barBumperChassis.empty() &&
        jstrk.Chassis == rule.barBumperChassis) {
        TruckHierarchy::SetActive(root, "Chassis/Parts/Bumpers/Plastic/Plastic", false);
        TruckHierarchy::SetActive(root, "Chassis/Parts/Bumpers/Colored/Colored", false);
    }
    const Ref<Transform> slot = root->Find("Bars/" + type);
    if (!slot) return Result<void>::Failure("no bar slot");
    slot->gameObject()->SetActive(true);
    TruckHierarchy::DeactivateChildren(slot);
    if (type == "LicensePlate") {
        // The canvas always hangs under child "1", whichever model `name` selects, because
        // PlaceRearPlate copies exactly that child.
        const Ref<Transform> holder = slot->Find("1");
        if (!holder) return Result<void>::Failure("no plate holder");
        const Ref<GameObject> canvas =
            AssetSystem::Instantiate(std::string(InnerItems) + "PlateCanvas", holder);
        if (!canvas) return Result<void>::Failure("no plate canvas");
        // PlaceRearPlate finds the canvas by this name, both on the front plate and in its copy.
        canvas->SetName("PlateCanvas");
        if (const Ref<Canvas> surface = canvas->GetComponent<Canvas>()) surface->worldCamera = Camera::main();
        if (const Ref<Transform> plate = canvas->transform()->Find("Plate"))
            if (const Ref<Text> text = plate->GetComponent<Text>()) text->SetText(barList.Plate);
        if (const Ref<Transform> country = canvas->transform()->Find("CountryCode"))
            if (const Ref<Text> text = country->GetComponent<Text>()) text->SetText(barList.CountryCode);
        hasLicensePlate = true;
    }
    const Ref<Transform> model = slot->Find(name);
    if (!model) return Result<void>::Failure("no bar model");
    model->gameObject()->SetActive(true);
    if (item && !item->Position.empty()) {
        // An entry for the truck's own cabin wins over one with an empty cabin, whatever their
        // order. With cabin "Topline" and entries "" and "Topline", the second is used. If neither
        // kind exists the model goes to the local origin, whereas an item with no positions at all
        // leaves the model untouched.
        const Zqt::BarPosition* byCabin = nullptr;
        const Zqt::BarPosition* anyCabin = nullptr;
        for (const Zqt::BarPosition& position : item->Position) {
            if (position.Cabin == jstrk.Cabin) byCabin = &position;
            if (position.Cabin.empty()) anyCabin = &position;
        }
        const Zqt::BarPosition* chosen = byCabin ? byCabin : anyCabin;
        model->SetLocalPosition(chosen ? chosen->position() : Vector3());
    }
    const Ref<Transform> reflection = TruckScene::ProbeAnchor(true);
    Ref<Transform> painted;
    // Each ".PNT" child gets the reflection anchor, but `painted` holds just the last one, and
    // that is the part coloured below.
    for (int i = 0; i < model->childCount(); ++i) {
        const Ref<Transform> child = model->GetChild(i);
        if (child->gameObject()->name().find(".PNT") == std::string::npos) continue;
        AnchorPart(child, reflection);
        painted = child;
    }
    if (const Ref<Material> paint = OwnMaterial(painted)) {
        // A colour that cannot be parsed leaves the model's own base colour in place.
        if (const auto colour = ConfigNotation::ParseColor(color, "BarItems.Color"))
            paint->SetColor("_BaseColor", *colour);
        // Exactly 1 means the material keeps its own smoothness; another value, say 0.4, is
        // written to _Smoothness as it is.
        if (metallic != 1.0f) paint->SetFloat("_Smoothness", metallic);
    }
    return Result<void>::Success();
}

// Mounts one lamp or other item on a bar. The place is found by path, for example
// "Bars/BullBar/1/Items/2" for bar "BullBar", selected "1" and slot "2". An unreadable colour
// falls back to opaque white instead of failing.
Result<void> LoadVehicle::SelectBarItems(const std::string& bar, const std::string& selected,
                                         const std::string& item, const std::string& slot,
                                         const std::string& color) {
    if (!isCLDVehicle) return Result<void>::Success();
    const Color colour = ConfigNotation::ParseColor(color, "BarItemSlots.Color").value_or(Color(1, 1, 1, 1));
    const Ref<Transform> root = Root();
    const Ref<Transform> place = root->Find("Bars/" + bar + "/" + selected + "/Items/" + slot);
    if (!place) return Result<void>::Failure("no bar item slot");
    const Ref<GameObject> lamp = AssetSystem::Instantiate(InnerItems + item, place);
    if (!lamp) return Result<void>::Failure("no bar item model");
    lamp->SetName(item);
    // Takes the slot's world rotation, so the item faces the way its mounting point does whatever
    // rotation its own model carries.
    lamp->transform()->SetRotation(place->rotation());
    // Just these two lamp models on these two bars count towards the headlight colour that
    // AverageLampColours gives to the sky.
    if ((bar == "MultiBar" || bar == "BullBar") && (item == "H500" || item == "Jumbo320"))
        lightColors.push_back(Color(colour.r, colour.g, colour.b, 1.0f));
    const Ref<Transform> reflection = TruckScene::ProbeAnchor(true);
    // For a lamp configured as black, the painted parts take the black but the glass is set to
    // white, so it does not turn black as well.
    const bool black = colour.r == 0.0f && colour.g == 0.0f && colour.b == 0.0f;
    for (int i = 0; i < lamp->transform()->childCount(); ++i) {
        const Ref<Transform> child = lamp->transform()->GetChild(i);
        const std::string& childName = child->gameObject()->name();
        // Painted parts of a beacon get alpha 0.4 and those of other items 1; the alpha of the
        // configured colour is not used here.
        if (childName.find(".PNT") != std::string::npos)
            if (const Ref<Material> paint = OwnMaterial(child))
                paint->SetColor("_BaseColor",
                                Color(colour.r, colour.g, colour.b, IsBeacon(item) ? 0.4f : 1.0f));
        AnchorPart(child, reflection);
        if (const auto night = NightEmissive(item, childName)) {
            if (const Ref<Material> glass = OwnMaterial(child)) {
                glass->SetColor("_BaseColor", black ? Color(1, 1, 1, 1) : colour);
                glass->SetFloat("_IsBeacon", 1.0f);
                glass->SetFloat("_DayEmissive", 10.0f);
                glass->SetFloat("_NightEmissive", *night);
            }
        }
    }
    // The reflector is the first child of the metal part. It is tinted for any configurable truck
    // in the main scene, but only the current truck adds it to the sky's beacon list, so that
    // other trucks do not feed the sky's lights.
    if (sceneName == TruckScene::Main && (item == "BeaconLight" || item == "BeaconLight_Curved")) {
        const Ref<Transform> metal = lamp->transform()->Find("BeaconLight_Metal");
        if (metal && metal->childCount() > 0) {
            if (const Ref<Material> reflector = OwnMaterial(metal->GetChild(0))) {
                reflector->SetColor("_Color", Color(colour.r, colour.g, colour.b, 0.3f));
                if (const Ref<SkyLightsRole> sky = TruckScene::Sky(); sky && IsCurrentTruck()) {
                    sky->beacons.push_back(reflector);
                    sky->updateHeadLightIntensity = true;
                }
            }
        }
    }
    if (sceneName == TruckScene::Main && item == "AirHorn") {
        if (const Ref<Transform> sound = root->Find("Sound"))
            if (const Ref<VehicleAudio> audio = sound->GetComponent<VehicleAudio>()) audio->SetAirHorn();
    }
    return Result<void>::Success();
}

// Makes the rear plate by copying the front holder with its filled-in canvas, then hands the
// copied texts to the front canvas and drops the second canvas, so one canvas carries the texts of
// both plates. It needs the holder and canvas that SelectBar set up.
void LoadVehicle::PlaceRearPlate() {
    const Ref<Transform> root = Root();
    const Ref<Transform> back = root->Find("Bars/LicensePlateBack");
    const Ref<Transform> front = root->Find("Bars/LicensePlate/1");
    if (!back || !front) return;
    back->gameObject()->SetActive(true);
    const Ref<GameObject> copy = Instantiate(front->gameObject(), back);
    if (!copy) return;
    copy->SetName("1");
    // If several positions list the chassis, the last one applies; if none does, the copy keeps
    // the local position it was created with.
    for (const Zqt::AccessoryBars& entry : barsList.AccessoryBars) {
        if (entry.Name != "LicensePlateBack") continue;
        for (const Zqt::ChassisPosition& position : entry.ChassisPosition)
            for (const std::string& chassis : position.Chassis)
                if (chassis == jstrk.Chassis) copy->transform()->SetLocalPosition(position.position());
    }
    const Ref<Transform> canvas = copy->transform()->Find("PlateCanvas");
    const Ref<Transform> target = root->Find("Bars/LicensePlate/1/PlateCanvas");
    if (!canvas || !target) return;
    // The copy must already be in its final position: the texts keep their world position when
    // moved, which is what leaves them on the rear plate although their parent is now at the
    // front.
    for (const char* text : {"Plate", "CountryCode"})
        if (const Ref<Transform> moved = canvas->Find(text))
            moved->SetParent(target, /*worldPositionStays=*/true);
    // Comes after the move, because the texts would be destroyed along with the canvas if they
    // were still its children.
    Object::DestroyImmediate(canvas->gameObject());
}

// Looks at two levels, the bar slots and their direct children; inactive objects deeper down stay.
void LoadVehicle::PruneBars() {
    const Ref<Transform> bars = Root()->Find("Bars");
    if (!bars) return;
    // Objects are gathered first and destroyed afterwards, since destroying at once would shift
    // the child indexes while the loops are running.
    std::vector<Ref<GameObject>> pruned;
    for (int i = 0; i < bars->childCount(); ++i) {
        const Ref<Transform> child = bars->GetChild(i);
        if (!child->gameObject()->activeSelf()) {
            pruned.push_back(child->gameObject());
            // An inactive slot takes its children with it, so they are not listed separately and
            // nothing is destroyed twice.
            continue;
        }
        for (int j = 0; j < child->childCount(); ++j)
            if (!child->GetChild(j)->gameObject()->activeSelf())
                pruned.push_back(child->GetChild(j)->gameObject());
    }
    for (const Ref<GameObject>& object : pruned) Object::DestroyImmediate(object);
}

void LoadVehicle::AverageLampColours() {
    // The empty check also protects the division by the lamp count below.
    if (lightColors.empty() || sceneName != TruckScene::Main || !IsCurrentTruck()) return;
    const Ref<SkyLightsRole> sky = TruckScene::Sky();
    if (!sky) return;
    Color sum(1, 1, 1, 1);
    for (const Color& colour : lightColors) sum = sum + colour;
    const float count = float(lightColors.size());
    const Color average(sum.r / count, sum.g / count, sum.b / count, sum.a / count);
    // Each channel is moved halfway to 1 for the normal colour and halfway again for the high one,
    // so the tint is softened twice. An average of 0.5 gives 0.75 and then 0.875.
    sky->headLightColorR = (average.r + 1.0f) * 0.5f;
    sky->headLightColorG = (average.g + 1.0f) * 0.5f;
    sky->headLightColorB = (average.b + 1.0f) * 0.5f;
    sky->headLightHighColorR = (sky->headLightColorR + 1.0f) * 0.5f;
    sky->headLightHighColorG = (sky->headLightColorG + 1.0f) * 0.5f;
    sky->headLightHighColorB = (sky->headLightColorB + 1.0f) * 0.5f;
}

// Gathers the bars marked OnCabin in a new group under the cabin, so that they move with it. Call
// it after LoadBars; from then on those bars are no longer found under the root's "Bars/" path.
void LoadVehicle::CabinCombined() {
    if (!isCLDVehicle || barList.Items.empty()) return;
    const Ref<Transform> root = Root();
    const Ref<Transform> cabin = root->Find("Cabin");
    if (!cabin) return;
    // Made at the scene root, so its local angles are world angles, then moved keeping them.
    const Ref<GameObject> group = GameObject::Create("Bars");
    group->transform()->SetLocalEulerAngles({0, 0, cabin->eulerAngles().x});
    group->transform()->SetParent(cabin, /*worldPositionStays=*/true);
    for (const Zqt::AccessoryBars& entry : barsList.AccessoryBars) {
        if (!entry.OnCabin) continue;
        for (const Zqt::BarItems& bar : barList.Items) {
            if (bar.Bar != entry.Name) continue;
            TruckHierarchy::MoveTo(root, "Bars/" + entry.Name, group->transform());
            // One move per catalogue entry is enough: a bar configured twice shares one slot,
            // which has already left the old path.
            break;
        }
    }
}

}  // namespace Orvex

/*
 * Builds one truck from a template in a freshly reset engine and turns it into text with a set
 * order, so that two runs can be compared line by line. Run prepares a small scene, fills the
 * LoadVehicle fields, calls Load and ticks frames until the shadow step ends; Describe then walks
 * the finished truck. The helpers append to one stream: first the object tree, then the vehicle,
 * the controller and the neighbours. The loader's own results are read before the frames run,
 * because that component removes itself, and they are appended last.
 */
#include "TruckDigest.h"

#include <algorithm>
#include <sstream>

#include "app/toolkit/JsonLines.h"
#include "engine/assets/AssetCatalog.h"
#include "engine/assets/AssetSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Invariant.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReflectionContext.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/store/Folders.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/StandardInput.h"
#include "engine/vehicle/Vehicle.h"
#include "truck/Interior.h"
#include "truck/LoadVehicle.h"
#include "truck/VehicleAudio.h"
#include "truck/VehicleController.h"

namespace {

using Invariant::ToString;

// Bounds the frame loop in Run, so that a shadow step that never finishes ends in a failure
// instead of a hang.
constexpr int MaxFrames = 500;
// Indexed by the numeric value of shadowCastingMode, so the order of the names matters.
// DescribeRenderer masks that value with 3, which keeps the index within these four entries.
constexpr const char* ShadowModeNames[] = {
    "Off", "On", "TwoSided", "ShadowsOnly"};  // 10 s of 0.02 s frames: the shadow step waits 1 s

std::string Vec(Vector3 v) {
    return "(" + ToString(v.x) + ", " + ToString(v.y) + ", " + ToString(v.z) + ")";
}

// Climbs from the object to its root and puts each parent's name in front. For the "Reflection"
// anchor made in Run the text grows from "Reflection" to "Probes/Reflection" and ends as
// "Misc/Other/Probes/Reflection". A null transform gives "-", so callers can pass optional
// references straight in.
std::string PathOf(const Ref<Transform>& transform) {
    if (!transform) return "-";
    std::string path = transform->gameObject()->name();
    for (Ref<Transform> up = transform->parent(); up; up = up->parent())
        path = up->gameObject()->name() + "/" + path;
    return path;
}

// A component whose type is not registered shows as "?" rather than being dropped, so the
// component list keeps its place for it.
std::string TypeName(const Component& object) {
    const TypeInfo* info = TypeRegistry::Global().TypeOf(object);
    return info ? info->FullName() : std::string("?");
}

// Tries the held types in turn. What is none of float, int, vector or texture prints as the bare
// word "matrix", without its elements; a texture prints by name, or "none" when the reference is
// null.
std::string ValueText(const ShaderValues::Value& value) {
    if (const float* f = std::get_if<float>(&value)) return ToString(*f);
    if (const int* i = std::get_if<int>(&value)) return ToString(*i);
    if (const Vector4* v = std::get_if<Vector4>(&value))
        return "(" + ToString(v->x) + ", " + ToString(v->y) + ", " + ToString(v->z) + ", " + ToString(v->w) +
               ")";
    if (const Ref<Texture>* t = std::get_if<Ref<Texture>>(&value))
        return *t ? (*t)->name() : std::string("none");
    return "matrix";
}

// Writes one indented line for each material slot. An empty slot still gets its line, so the
// printed index is the slot's real position.
void DescribeRenderer(std::ostringstream& out, const Renderer& renderer) {
    const auto& slots = renderer.sharedMaterials();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const Ref<Material>& material = slots[i];
        out << "  slot " << i << ":";
        if (!material) {
            out << " empty\n";
            continue;
        }
        out << " shader=" << (material->shader() ? material->shader()->name() : std::string("-"))
            << " material=" << material->name() << " queue=" << material->renderQueue();
        std::vector<std::string> values;
        for (const auto& entry : material->Values().Entries())
            values.push_back(Shader::PropertyName(entry.id) + "=" + ValueText(entry.value));
        // Sorting the finished "name=value" texts makes the line independent of the order in which
        // the material holds its entries.
        std::sort(values.begin(), values.end());
        out << " values=[";
        for (std::size_t v = 0; v < values.size(); ++v) out << (v ? ", " : "") << values[v];
        out << "]";
        out << " shadows=" << ShadowModeNames[int(renderer.shadowCastingMode) & 3]
            << " anchor=" << PathOf(renderer.probeAnchor) << "\n";
    }
}

// Writes the node's line, its renderer slots and its text, and then does the same for each child
// in child order. The position and rotation are local, so moving a parent changes the parent's
// line and not those of its children.
void DescribeTree(std::ostringstream& out, const Ref<Transform>& node) {
    const Ref<GameObject> object = node->gameObject();
    out << PathOf(node) << " active=" << (object->activeSelf() ? 1 : 0) << " layer=" << object->layer()
        << " pos=" << Vec(node->localPosition()) << " rot=" << Vec(node->localEulerAngles())
        << " components=";
    // The names are collected before printing so that a null component leaves no stray comma in
    // the list.
    std::vector<std::string> types;
    for (std::size_t i = 0; i < object->ComponentCount(); ++i)
        if (const Ref<Component> component = object->GetComponentAt(i)) types.push_back(TypeName(*component));
    for (std::size_t i = 0; i < types.size(); ++i) out << (i ? "," : "") << types[i];
    out << "\n";
    // A second pass over the components, because the slot lines may only start once the object's
    // own line has ended.
    for (std::size_t i = 0; i < object->ComponentCount(); ++i)
        if (const auto* renderer = dynamic_cast<const Renderer*>(object->GetComponentAt(i).Get()))
            DescribeRenderer(out, *renderer);
    if (const Ref<Text> text = object->GetComponent<Text>()) out << "  text=" << text->text() << "\n";
    for (int i = 0; i < node->childCount(); ++i) DescribeTree(out, node->GetChild(i));
}

// An empty list gives "[]", and the values 1.5 and 2 give "[1.5, 2]".
std::string List(const std::vector<float>& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) text += (i ? ", " : "") + ToString(values[i]);
    return text + "]";
}

// Goes through the registered members of the vehicle's type instead of a fixed list, so a newly
// registered writable member appears in the digest without a change here. Members that cannot be
// written are left out, as are "paused" and "wheels", and so is what a base type declares. An
// unregistered type writes nothing.
void DescribeVehicle(std::ostringstream& out, VehiclePhysics::Vehicle& vehicle) {
    const TypeInfo* info = TypeRegistry::Global().TypeOf(vehicle);
    if (!info) return;
    for (const MemberInfo& member : info->OwnMembers()) {
        if (!member.CanWrite() || member.Name() == "paused" || member.Name() == "wheels") continue;
        JsonWriteContext context;
        JsonLines::Write(out, "vehicle." + member.Name(), member.Write(&vehicle, context));
    }
}

// Names its fields by hand, unlike DescribeVehicle, so a new controller field shows up only after
// a line is added for it.
void DescribeController(std::ostringstream& out, const Orvex::VehicleController& c) {
    const auto line = [&out](const std::string& key, const std::string& value) {
        out << "controller." << key << "=" << value << "\n";
    };
    const auto material = [](const Ref<Material>& m) { return m ? m->name() : std::string("-"); };
    line("vehicleJSON", c.vehicleJSON.Brand + " " + c.vehicleJSON.Model + " " + ToString(c.vehicleJSON.Year) +
                            " " + c.vehicleJSON.Chassis + " " + c.vehicleJSON.Cabin);
    line("vehicleDetailsJSON", c.vehicleDetailsJSON.Name + " hp=" + ToString(c.vehicleDetailsJSON.Hp));
    line("trailergearRatios", List(c.trailergearRatios));
    line("reverseTrailerGearRatios", List(c.reverseTrailerGearRatios));
    line("trailerStartGear", ToString(c.trailerStartGear));
    line("health", ToString(c.health));
    line("fuel", ToString(c.fuel));
    line("fuelLeft", ToString(c.fuelLeft));
    line("dirtiness", ToString(c.dirtiness));
    line("orgDirtiness", ToString(c.orgDirtiness));
    line("dustiness", ToString(c.dustiness));
    line("sideWindowsExterior", PathOf(c.sideWindowsExterior));
    // Uses the same sorted form as the renderer slots. A null material leaves just "-", with no
    // shader or values after it.
    for (const auto& [name, m] : {std::pair{"lightsMaterial", c.lightsMaterial},
                                  {"colorMaterial", c.colorMaterial},
                                  {"partsMaterial", c.partsMaterial},
                                  {"parts2Material", c.parts2Material}}) {
        std::string text = material(m);
        if (m && m->shader()) text += " shader=" + m->shader()->name();
        if (m) {
            std::vector<std::string> values;
            for (const auto& entry : m->Values().Entries())
                values.push_back(Shader::PropertyName(entry.id) + "=" + ValueText(entry.value));
            std::sort(values.begin(), values.end());
            text += " values=[";
            for (std::size_t v = 0; v < values.size(); ++v) text += (v ? ", " : "") + values[v];
            text += "]";
        }
        line(name, text);
    }
    // Without a standard input the line is missing altogether, so its absence tells that the input
    // was not there.
    if (c.standardInput) line("standardInput.externalSteer", ToString(c.standardInput->externalSteer()));
}

// Covers what the assembly hands on to other components. Interiors and audio each write a block
// for every one found, while the beacon line below is a global shader value and is written even
// when the truck has neither.
void DescribeNeighbours(std::ostringstream& out, const Ref<GameObject>& truck) {
    for (const Ref<Orvex::Interior>& interior : truck->GetComponentsInChildren<Orvex::Interior>(true)) {
        out << "interior.brand=" << interior->brand << "\ninterior.model=" << interior->model
            << "\ninterior.modelYear=" << interior->modelYear << "\ninterior.windowSidePositionExt=("
            << ToString(interior->windowSidePositionExt.x) << ", "
            << ToString(interior->windowSidePositionExt.y) << ")\n";
    }
    for (const Ref<Orvex::VehicleAudio>& audio : truck->GetComponentsInChildren<Orvex::VehicleAudio>(true)) {
        // A missing horn passes an empty reference on to PathOf and so prints "-".
        out << "audio.horn="
            << PathOf(audio->extras.horn ? audio->extras.horn->transform() : Ref<Transform>())
            << "\naudio.hasHornEnd=" << (audio->hasHornEnd ? 1 : 0) << "\n";
    }
    out << "global._IsBeaconOn=" << ToString(Shader::GetGlobalFloat("_IsBeaconOn")) << "\n";
}

}  // namespace

// A null truck gives an empty text. The vehicle and controller sections appear only when the
// truck's root object carries those components.
std::string TruckDigest::Describe(const Ref<GameObject>& truck) {
    std::ostringstream out;
    if (!truck) return {};
    DescribeTree(out, truck->transform());
    if (const Ref<VehiclePhysics::Vehicle> vehicle = truck->GetComponent<VehiclePhysics::Vehicle>())
        DescribeVehicle(out, *vehicle);
    if (const Ref<Orvex::VehicleController> controller = truck->GetComponent<Orvex::VehicleController>())
        DescribeController(out, *controller);
    DescribeNeighbours(out, truck);
    return out.str();
}

// The order of the steps matters: the seed is set before the template is instantiated, so the same
// seed starts the random draws from the same state, and the anchors exist before Load looks for
// them. Failures return early and leave the built scene standing for the caller to reset.
Result<std::string> TruckDigest::Run(const Options& options) {
    Engine::Reset();
    AssetCatalog::Load(Folders::Assets() / "catalog.json");
    Random::InitState(options.seed);
    const Scene scene = SceneManager::CreateScene(options.scene);
    SceneManager::SetActiveScene(scene);
    // The scene furniture the assembly looks for: the reflection probe anchors.
    const Ref<GameObject> probes = GameObject::Create(
        "Probes", GameObject::Create("Other", GameObject::Create("Misc")->transform())->transform());
    GameObject::Create("Reflection", probes->transform());
    GameObject::Create("NoReflection", probes->transform());

    const Ref<GameObject> truck = AssetSystem::Instantiate(options.templatePath);
    if (!truck) return Result<std::string>::Failure("no truck template \"" + options.templatePath + "\"");
    // The digest describes the assembly where it was built: its bodies are held, so nothing falls
    // or sags while the frames run.
    for (const Ref<Physics::Rigidbody>& body : truck->GetComponentsInChildren<Physics::Rigidbody>(true))
        body->SetIsKinematic(true);
    // Held as a Ref because the loader may remove itself while frames run; the loop below tests
    // the reference again on each pass.
    Ref<Orvex::LoadVehicle> loader = truck->GetComponent<Orvex::LoadVehicle>();
    if (!loader)
        return Result<std::string>::Failure("\"" + options.templatePath + "\" has no Orvex.LoadVehicle");
    const TypeInfo* info = TypeRegistry::Global().TypeOf(*loader);
    for (const auto& [field, text] : options.fields) {
        // FindMember also reports which type declares the member. Only fields declared by the
        // loader's own type are accepted, so an inherited field is refused with the same message
        // as an unknown one.
        const TypeInfo* owner = nullptr;
        const MemberInfo* member = info ? info->FindMember(field, &owner) : nullptr;
        if (!member || owner != info || !member->CanWrite())
            return Result<std::string>::Failure("Orvex.LoadVehicle has no field \"" + field + "\"");
        JsonReadContext context;
        // Texts are taken as they are; other fields from their text form ("true", "3").
        const bool isText = member->Type() == typeid(std::string);
        if (isText ? !member->Set<std::string>(loader.Get(), text)
                   : !member->SetText(loader.Get(), text, context))
            return Result<std::string>::Failure("field \"" + field + "\": " + context.ErrorText());
    }
    // Runs once all fields are set, since Load works from them; the bars are a separate step on
    // top of it.
    loader->Load();
    if (options.bars) loader->LoadBars();
    // Taken now, while the loader is certain to exist. After the frames below the reference may be
    // null and these fields could no longer be read.
    std::ostringstream extra;
    extra << "load.hasBars=" << (loader->hasBars ? 1 : 0)
          << "\nload.hasLicensePlate=" << (loader->hasLicensePlate ? 1 : 0) << "\nload.lightColors=[";
    for (std::size_t i = 0; i < loader->lightColors.size(); ++i) {
        const Color c = loader->lightColors[i];
        extra << (i ? ", " : "") << "(" << ToString(c.r) << ", " << ToString(c.g) << ", " << ToString(c.b)
              << ", " << ToString(c.a) << ")";
    }
    extra << "]\n";
    loader->SetShadows();
    // Stops when the shadow step is done, the loader is gone or the frame limit is reached. A wait
    // of 1 s takes about 50 frames of 0.02 s, well inside the 500.
    for (int frame = 0; frame < MaxFrames && loader && !loader->shadowsDone(); ++frame) Engine::Tick(0.02f);
    // A loader that is already gone counts as finished; only one that is still there and not done
    // is a failure.
    if (loader && !loader->shadowsDone())
        return Result<std::string>::Failure("the shadow step did not finish");
    Engine::Tick(0.02f);  // the component's own removal takes effect at the end of a frame
    // The truck is described in its state after the frames, while the loader's lines after it date
    // from right after Load.
    return Result<std::string>::Success(Describe(truck) + extra.str());
}

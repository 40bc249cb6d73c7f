// The lab's steps on single vehicles, junctions, lights and parked vehicles.
#include <algorithm>
#include <cmath>
#include <set>
#include <typeindex>

#include "app/toolkit/InputFile.h"
#include "app/trafficlab/LabFields.h"
#include "app/trafficlab/LabText.h"
#include "app/trafficlab/TrafficLab.h"
#include "engine/core/Invariant.h"
#include "engine/core/Time.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "multiplayer/sync/NetworkObject.h"
#include "traffic/StaticSpawnTrafficVehicle.h"
#include "traffic/TrafficIntersection.h"
#include "traffic/TrafficLights.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficRoad.h"
#include "traffic/TrafficVehicleAI.h"
#include "traffic/TrafficVehiclesBuilder.h"

namespace TrafficLab {
namespace {

using Orvex::TrafficVehicleAI;

// 16 * 1048576 = 16777216 bytes, the most that Mod accepts for a template file.
constexpr std::uintmax_t MaxTemplateBytes = 16u << 20;

std::string NameOf(const Ref<GameObject>& object) {
    return object ? object->name() : std::string("-");
}

// The object's path from its scene root ("Junction/Lights").
std::string PathOf(const Ref<Transform>& transform) {
    // Climbs from the object to its root, putting each parent's name in front: "Lights" becomes
    // "Junction/Lights". The result has the form that Lab::Named takes.
    std::string path = transform->gameObject()->name();
    for (Ref<Transform> up = transform->parent(); up; up = up->parent())
        path = up->gameObject()->name() + "/" + path;
    return path;
}

std::string Names(const std::vector<Ref<TrafficVehicleAI>>& drivers) {
    std::string text;
    // Keeps the order of the list. A null driver prints as "-", and so does an empty list.
    for (const Ref<TrafficVehicleAI>& driver : drivers)
        text += (text.empty() ? "" : ",") + (driver ? driver->gameObject()->name() : std::string("-"));
    return text.empty() ? "-" : text;
}

// Serves different enum types by finding each one's registry entry from its C++ type. A value that
// has no registered name prints as its number.
template <class E>
std::string EnumText(E value) {
    if (const EnumInfo* info = TypeRegistry::Global().FindEnum(std::type_index(typeid(E))))
        if (const EnumInfo::Member* member = info->Find(std::int64_t(value))) return member->name;
    return std::to_string(int(value));
}

}  // namespace

// Looks up the vehicle for the steps that take a label. An unknown label and a label whose vehicle
// no longer exists fail with different messages, since the entry stays in the map after the
// vehicle is destroyed.
Result<Ref<TrafficVehicleAI>> Lab::Labelled(const std::string& label) const {
    const auto found = labels.find(label);
    if (found == labels.end())
        return Result<Ref<TrafficVehicleAI>>::Failure("no vehicle labelled \"" + label + "\"");
    if (!found->second)
        return Result<Ref<TrafficVehicleAI>>::Failure("the vehicle \"" + label + "\" is gone");
    return Result<Ref<TrafficVehicleAI>>::Success(found->second);
}

// A path from a scene root, inactive objects included.
Result<Ref<GameObject>> Lab::Named(const std::string& path) const {
    // Without a slash the position is npos, so substr(0, npos) makes the whole path the root's
    // name. "Junction/Lights" gives the root "Junction" and leaves "Lights" to be found below it.
    const std::size_t slash = path.find('/');
    const std::string root = path.substr(0, slash);
    for (const Ref<GameObject>& object : SceneManager::GetActiveScene().GetRootGameObjects()) {
        if (!object || object->name() != root) continue;
        if (slash == std::string::npos) return Result<Ref<GameObject>>::Success(object);
        // Several roots may share a name, so when the rest of the path is not under this one the
        // loop goes on to the next root instead of failing.
        if (const Ref<Transform> found = object->transform()->Find(path.substr(slash + 1)))
            return Result<Ref<GameObject>>::Success(found->gameObject());
    }
    return Result<Ref<GameObject>>::Failure("no object \"" + path + "\"");
}

// As an activation puts a pooled vehicle at a free point, here at the given distance along the
// road and lane offset, with the road as its current one.
Result<void> Lab::Place(const Args& step) {
    if (!manager) return Fail("the traffic manager is gone");
    const auto category = CategoryOf(step[2]);
    if (!category) return Fail("no vehicle category \"" + step[2] + "\"");
    Ref<Orvex::TrafficRoad> road;
    // The loop does not stop at a match, so of several roads with the same name the last one found
    // is used.
    for (const Ref<Orvex::TrafficRoad>& candidate : FindObjectsOfType<Orvex::TrafficRoad>(true))
        if (candidate->gameObject()->name() == step[3]) road = candidate;
    if (!road || !road->spline) return Fail("no traffic road \"" + step[3] + "\"");
    Ref<TrafficVehicleAI> driver;
    // Only vehicles in the manager's disabled list are considered, and the first one of the
    // category is taken. The category is read from the driver itself, so pooled objects without a
    // driver are passed over.
    for (const Ref<GameObject>& pooled : manager->disabledTrafficVehicles) {
        const Ref<TrafficVehicleAI> candidate =
            pooled ? pooled->GetComponent<TrafficVehicleAI>() : Ref<TrafficVehicleAI>();
        if (candidate && candidate->aiConfig.category == *category) {
            driver = candidate;
            break;
        }
    }
    if (!driver) return Fail("no pooled " + step[2] + " is free (an \"init\" or \"amount\" fills the pool)");
    const float distance = Invariant::ParseFloat(step[4]).value_or(0.0f);
    const float lane = Invariant::ParseFloat(step[5]).value_or(0.0f);
    // The spline is set before the distance, so that the distance applies to the new road and not
    // to the one the vehicle was on before.
    if (const Ref<Splines::SplineFollower> follower = driver->splineController) {
        follower->SetSpline(road->spline);
        follower->SetAbsolutePosition(distance);
    }
    if (driver->vehicleContainer) driver->vehicleContainer->SetLocalPosition(Vector3::right * lane);
    // Current and target offset get the same value, so the vehicle starts with no sideways
    // difference left to make up.
    driver->aiState.currentOffset = driver->aiState.targetOffset = lane;
    driver->aiState.currentSpline = road->spline;
    driver->currentTrafficRoad = road;
    // Activated only once road, distance and lane are in place, so whatever runs on activation
    // finds the final placement.
    driver->gameObject()->SetActive(true);
    // Keeps the manager's books in step with the activation: the vehicle leaves the free list and
    // the enabled count rises by one. Left in the list, it could be handed out again by the next
    // Place.
    std::erase(manager->disabledTrafficVehicles, driver->gameObject());
    ++manager->totalEnabledTrafficVehicles;
    // A label used before now means the new vehicle; the earlier one stays where it is but can no
    // longer be reached by that label.
    labels[step[1]] = driver;
    out << "place label=" << step[1] << " name=" << driver->gameObject()->name() << " road=" << step[3]
        << " position=" << Text(driver->transform()->position()) << "\n";
    return Result<void>::Success();
}

Result<void> Lab::VehicleReport(const Args& step) {
    const auto driver = Labelled(step[1]);
    if (!driver) return Fail(driver.Error());
    const Ref<TrafficVehicleAI>& d = driver.Value();
    // The set sorts the names and merges equal ones, so the text does not depend on the order in
    // which the obstructions are stored. The obstructions count is taken from the original
    // collection: two objects both named "Car" give obstructions=2 held=Car.
    std::set<std::string> held;
    for (const Ref<GameObject>& object : d->aiState.detectedObstructions) held.insert(NameOf(object));
    std::string obstructionNames;
    for (const std::string& name : held) obstructionNames += (obstructionNames.empty() ? "" : ",") + name;
    out << "vehicle label=" << step[1] << " name=" << d->gameObject()->name() << " road="
        << (d->currentTrafficRoad ? d->currentTrafficRoad->gameObject()->name() : std::string("-"))
        << " braking=" << Flag(d->aiState.braking)
        << " obstructions=" << d->aiState.detectedObstructions.size()
        << " held=" << (obstructionNames.empty() ? "-" : obstructionNames)
        << " parked=" << Flag(d->aiState.parked) << " static=" << Flag(d->aiConfig.isStatic)
        << " active=" << Flag(d->gameObject()->activeSelf()) << "\n";
    return Result<void>::Success();
}

// The same field writing as Lab::Set, applied to a labelled vehicle's driver: step[2] is the
// dotted name and step[3] the value.
Result<void> Lab::VehicleSet(const Args& step) {
    const auto driver = Labelled(step[1]);
    if (!driver) return Fail(driver.Error());
    return LabFields::Set(*driver.Value(), step[2], step[3]);
}

Result<void> Lab::Obstruct(const Args& step) {
    const auto driver = Labelled(step[1]);
    if (!driver) return Fail(driver.Error());
    Ref<GameObject>& obstruction = obstructions[step[1]];
    if (!obstruction) obstruction = GameObject::Create("Lab Obstruction " + step[1]);
    auto& held = driver.Value()->aiState.detectedObstructions;
    if (step[2] == "on") {
        held.insert(obstruction);
        driver.Value()->aiState.braking = true;
    } else {
        // Any word other than "on" lands here. Braking ends only when nothing else is held: with
        // this object and one other in the collection, removing it leaves one, and the vehicle
        // keeps braking.
        held.erase(obstruction);
        driver.Value()->aiState.braking = !held.empty();
    }
    return Result<void>::Success();
}

Result<void> Lab::Intersection(const Args& step) {
    const auto object = Named(step[1]);
    if (!object) return Fail(object.Error());
    const Ref<Orvex::TrafficIntersection> junction =
        object.Value()->GetComponent<Orvex::TrafficIntersection>();
    if (!junction) return Fail("\"" + step[1] + "\" has no traffic intersection");
    out << "intersection path=" << step[1] << " total=" << junction->totalVehicles << " allowed="
        << (junction->allowedVehicle ? junction->allowedVehicle->gameObject()->name() : std::string("-"))
        << "\n";
    // A queue whose road is gone is still printed, with "-" for the road and the Default right of
    // way, so its waiting vehicles are not lost from the report.
    for (const auto& [road, queue] : junction->roadVehiclesQueue)
        out << "queue road=" << (road ? road->gameObject()->name() : std::string("-"))
            << " right=" << EnumText(road ? road->rightOfWay : Orvex::TrafficEnums::RightOfWay::Default)
            << " vehicles=" << Names(queue) << "\n";
    return Result<void>::Success();
}

namespace {

// One lamp state per lamp of every light, in group and light order.
std::vector<std::pair<std::string, bool>> LampStates(const Orvex::TrafficLights& lights) {
    // Every light adds the same six entries in the same order, and a missing lamp counts as off.
    // WatchLights depends on this: it compares two of these lists position by position.
    std::vector<std::pair<std::string, bool>> states;
    for (std::size_t g = 0; g < lights.lightGroups.size(); ++g) {
        const auto& group = lights.lightGroups[g];
        for (std::size_t l = 0; l < group.lights.size(); ++l) {
            const auto& lamps = group.lights[l].properties;
            const std::string at = "group=" + std::to_string(g) + " light=" + std::to_string(l) + " lamp=";
            const auto on = [](const Ref<GameObject>& lamp) { return lamp && lamp->activeSelf(); };
            states.emplace_back(at + "red", on(lamps.red));
            states.emplace_back(at + "yellow", on(lamps.yellow));
            states.emplace_back(at + "green", on(lamps.green));
            states.emplace_back(at + "redPedestrian", on(lamps.redPedestrian));
            states.emplace_back(at + "greenPedestrian", on(lamps.greenPedestrian));
            // The light blocks when its obstruction object lies within 0.1 of the stored blocking
            // position. The distances are compared squared: an offset of 0.05 gives 0.0025, under
            // 0.01, and blocks; an offset of 0.2 gives 0.04 and does not.
            const bool blocking =
                lamps.obstruction &&
                (lamps.obstruction->transform()->localPosition() - lamps.obstructionPosition).SqrMagnitude() <
                    0.01f;
            states.emplace_back(at + "blocking", blocking);
        }
    }
    return states;
}

}  // namespace

// Reports the lights as they stand, without running a frame; WatchLights is the step that lets
// time pass.
Result<void> Lab::Lights(const Args& step) {
    const auto object = Named(step[1]);
    if (!object) return Fail(object.Error());
    const Ref<Orvex::TrafficLights> lights = object.Value()->GetComponent<Orvex::TrafficLights>();
    if (!lights) return Fail("\"" + step[1] + "\" has no traffic lights");
    out << "lights path=" << step[1] << " groups=" << lights->lightGroups.size()
        << " green=" << lights->currentGreenLight << " previousTime=" << Text(lights->previousTime) << "\n";
    for (const auto& [lamp, on] : LampStates(*lights)) out << "lamp " << lamp << " on=" << Flag(on) << "\n";
    return Result<void>::Success();
}

// Runs the frames itself and prints only the lamps that differ from the frame before, so the whole
// scene moves on by the given time while it watches.
Result<void> Lab::WatchLights(const Args& step) {
    const auto object = Named(step[1]);
    if (!object) return Fail(object.Error());
    const Ref<Orvex::TrafficLights> lights = object.Value()->GetComponent<Orvex::TrafficLights>();
    if (!lights) return Fail("\"" + step[1] + "\" has no traffic lights");
    const float seconds = Invariant::ParseFloat(step[2]).value_or(0.0f);
    auto before = LampStates(*lights);
    // Rounded and not cut off, because a float division may land just under a whole number: 2
    // seconds at 1/60 must give 120 frames, not 119. Text that is not a number counts as 0 seconds
    // and runs no frame.
    const int count = int(std::lround(seconds / options.frameSeconds));
    for (int f = 0; f < count && lights; ++f) {
        Frame();
        // The frame just run may have destroyed the lights, so the reference is tested again
        // before it is used.
        if (!lights) break;
        const auto now = LampStates(*lights);
        // Times are measured from the start of the lights' cycle, not from the start of this step.
        // They are printed to the hundredth: 3.4567 becomes 346 / 100 = 3.46.
        const float since = Time::time() - lights->cycleStart();
        for (std::size_t i = 0; i < now.size() && i < before.size(); ++i)
            if (now[i].second != before[i].second)
                out << "lamp-change t=" << Text(std::round(since * 100.0f) / 100.0f) << " " << now[i].first
                    << " on=" << Flag(now[i].second) << "\n";
        // The next frame is compared with this one, so a change is printed once. A lamp that
        // switches on and off again within a single frame leaves no trace.
        before = now;
    }
    return Result<void>::Success();
}

// Lists each spawner found, whether or not it has a vehicle. Without one, the static, crash and
// nightLights flags are 0 and the position is left out.
Result<void> Lab::Parked() {
    for (const Ref<Orvex::StaticSpawnTrafficVehicle>& spawner :
         FindObjectsOfType<Orvex::StaticSpawnTrafficVehicle>(true)) {
        const Ref<GameObject> vehicle = spawner->vehicle();
        const Ref<TrafficVehicleAI> driver =
            vehicle ? vehicle->GetComponent<TrafficVehicleAI>() : Ref<TrafficVehicleAI>();
        // The crash flag is taken from whether the effect's object is switched on, so a driver
        // without a crash effect reads as not crashed.
        const bool smoke = driver && driver->crashEffect && driver->crashEffect->gameObject()->activeSelf();
        // nightLights is the reverse of the stored disallow flag, but it also needs a driver;
        // without that test an empty spawner would read as 1.
        out << "parked spawner=" << PathOf(spawner->transform())
            << " category=" << CategoryName(spawner->vehicleCategory)
            << " type=" << EnumText(spawner->vehicleType) << " vehicle=" << NameOf(vehicle)
            << " static=" << Flag(driver && driver->aiConfig.isStatic) << " crash=" << Flag(smoke)
            << " nightLights=" << Flag(driver && !driver->aiLights.disallowNightLights);
        if (vehicle) out << " position=" << Text(vehicle->transform()->position());
        out << "\n";
    }
    return Result<void>::Success();
}

Result<void> Lab::Refresh(const Args& step) {
    const auto object = Named(step[1]);
    if (!object) return Fail(object.Error());
    const Ref<Orvex::StaticSpawnTrafficVehicle> spawner =
        object.Value()->GetComponent<Orvex::StaticSpawnTrafficVehicle>();
    if (!spawner) return Fail("\"" + step[1] + "\" has no parked-vehicle spawner");
    spawner->Refresh();
    return Result<void>::Success();
}

Result<void> Lab::Static(const Args& step) {
    const auto driver = Labelled(step[1]);
    if (!driver) return Fail(driver.Error());
    // Only the presence of a further word after the label matters, not what it says: it makes the
    // first argument true.
    driver.Value()->MakeStatic(step.size() > 2, true);
    return Result<void>::Success();
}

Result<void> Lab::Unstatic(const Args& step) {
    const auto driver = Labelled(step[1]);
    if (!driver) return Fail(driver.Error());
    driver.Value()->MakeUnstatic();
    return Result<void>::Success();
}

// The template is built under an inactive holder (as a template waits to be copied), equipped,
// and every object it gained is listed with its place, then its network object.
Result<void> Lab::Mod(const Args& step) {
    const Result<std::string> text = InputFile::Read(step[1], MaxTemplateBytes);
    if (!text) return Fail(text.Error());
    const Json tree = Json::parse(text.Value(), nullptr, /*allow_exceptions=*/false);
    if (tree.is_discarded() || !tree.is_object()) return Fail(step[1] + ": not a JSON object tree");
    const Ref<Orvex::TrafficVehiclesBuilder> builder = Orvex::TrafficVehiclesBuilder::Instance();
    if (!builder) return Fail("the scene has no traffic vehicles builder");
    // The holder is switched off before anything is built under it, so the vehicle is not active
    // in the scene at any point while it is built and equipped.
    const Ref<GameObject> holder = GameObject::Create("Lab Mod Holder");
    holder->SetActive(false);
    const Ref<GameObject> vehicle = InstantiateTemplate(tree, step[1], holder->transform());
    if (!vehicle) return Fail(step[1] + ": the template could not be built");
    const Ref<TrafficVehicleAI> driver = vehicle->GetComponent<TrafficVehicleAI>();
    if (!driver) return Fail(step[1] + ": the template's root has no traffic vehicle driver");
    // Remembers which objects the template brought along. Instance IDs are used because an added
    // object may have the same name as one that was there before.
    std::set<int> before;
    for (const Ref<Transform>& t : vehicle->GetComponentsInChildren<Transform>(true))
        before.insert(t->GetInstanceID());
    builder->InitializeMod(driver, step[1], "", true);
    for (const Ref<Transform>& t : vehicle->GetComponentsInChildren<Transform>(true)) {
        // What remains are the objects that InitializeMod added below the vehicle; anything it
        // created elsewhere in the scene is not listed.
        if (before.contains(t->GetInstanceID())) continue;
        // The path starts with the holder's name, as PathOf climbs to the scene root. The active
        // flag is the object's own, so it can be 1 although the holder keeps the whole tree
        // inactive.
        out << "made path=" << PathOf(t) << " position=" << Text(t->localPosition())
            << " scale=" << Text(t->localScale()) << " tag=" << t->gameObject()->tag()
            << " active=" << Flag(t->gameObject()->activeSelf()) << "\n";
    }
    // A vehicle without a network object simply has no network line, and the step still succeeds.
    if (const Ref<Orvex::MP::NetworkObject> network = vehicle->GetComponent<Orvex::MP::NetworkObject>()) {
        out << "network enabled=" << Flag(network->enabled()) << " source=" << EnumText(network->sourceType)
            << " sourceObject=" << NameOf(network->sourceGameObject)
            << " createOrDestroy=" << Flag(network->specs->createOrDestroy())
            << " owner=" << EnumText(network->specs->whoIsTheOwner())
            << " syncPosition=" << Flag(network->specs->syncPosition())
            << " syncRotation=" << Flag(network->specs->syncRotation()) << "\n";
    }
    // Read after the equipping, so the flags tell whether the driver now has each part, be it from
    // the template or from the builder.
    out << "mod crashSensor=" << Flag(bool(driver->aiSensors.crashSensor))
        << " sensors=" << NameOf(driver->aiSensors.sensors)
        << " audio=" << Flag(bool(driver->aiAudio.audioController))
        << " label=" << Flag(bool(driver->vehicleText)) << "\n";
    return Result<void>::Success();
}

}  // namespace TrafficLab

/*
 * Drives a truck through a script of steps in the scene "World" and prints what happens.
 * Lab::Start loads the scene, clears out the scene's own truck, builds the course and spawns the
 * lab's truck; RunSteps then works through the words of the options step by step. Steps let time
 * pass through Frame, which ticks the engine by a sixtieth of a second, prints what changed since
 * the frame before and writes the CSV rows. A failed step ends the script with its reason, and Run
 * still closes the window and resets the engine.
 */
#include "app/drivelab/DriveLab.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include "app/drivelab/DriveCourse.h"
#include "app/drivelab/LabCamera.h"
#include "app/drivelab/LabNeighbours.h"
#include "app/drivelab/LabTrailer.h"
#include "app/drivelab/PanelSteps.h"
#include "app/toolkit/JsonLines.h"
#include "app/toolkit/WorldScene.h"
#include "driving/CameraSwitchController.h"
#include "driving/NewVehicleCameraController.h"
#include "driving/OrbitArea.h"
#include "engine/assets/AssetCatalog.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/Invariant.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/DesktopBackend.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReflectionContext.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/store/Folders.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/StandardInput.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleJoint.h"
#include "engine/vehicle/VehicleToolkit.h"
#include "engine/vehicle/WheelState.h"
#include "foundation/Prefs.h"
#include "game/BaseManager.h"
#include "game/GameManager.h"
#include "game/PlayerVehicleSpawner.h"
#include "multiplayer/sync/SyncLayer.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "truck/FloatingOriginController.h"
#include "truck/NoRain.h"
#include "truck/ResetVehicleLegacy.h"
#include "truck/TrailerController.h"
#include "truck/VehicleController.h"
#include "truck/WheelInfo.h"

namespace DriveLab {
namespace {

using Invariant::ToString;
using Orvex::VehicleController;
// The lab's fixed step. Seconds given in steps are turned into frames with it, so 2 s are 120
// frames whatever the machine's speed.
constexpr float FrameSeconds = 1.0f / 60.0f;
// Frames the scene's own start may take to bring its truck to the base, and the camera's flight there.
constexpr int StartFrames = 600;

Result<void> Fail(const std::string& why) {
    return Result<void>::Failure(why);
}

// Reads "X,Y,Z". The first two rounds need a comma and go on with the text after it; the third
// takes whatever is left. A missing comma, an unreadable number, an infinity or a NaN gives
// nothing, so callers get three finite values or none.
std::optional<Vector3> ParseVector(std::string_view text) {
    float v[3];
    for (int i = 0; i < 3; ++i) {
        const std::size_t comma = i < 2 ? text.find(',') : text.size();
        if (comma == std::string_view::npos) return std::nullopt;
        const auto value = Invariant::ParseFloat(text.substr(0, comma));
        if (!value || !std::isfinite(*value)) return std::nullopt;
        v[i] = *value;
        text = i < 2 ? text.substr(comma + 1) : std::string_view();
    }
    return Vector3(v[0], v[1], v[2]);
}

std::string Vec(Vector3 v) {
    return "(" + ToString(v.x) + ", " + ToString(v.y) + ", " + ToString(v.z) + ")";
}

// Line breaks as "\n", so an event stays on one line.
std::string OneLine(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

// One run of the lab: Start first, then RunSteps. The members are the state the steps share, along
// with the last frame's values for Events.
class Lab {
public:
    Lab(const LabOptions& options, std::ostream& out) : options(options), out(out) {}
    Result<void> Start();
    Result<void> RunSteps();

private:
    Result<void> LeaveTheScenesStart();
    void StorePrefs() const;
    Result<void> Spawn();
    Result<void> AddTrailer();
    void Couple(bool on);
    float KingpinSeparation() const;
    Result<void> StepAt(std::size_t& i);
    Result<void> CameraStep(const std::string& step, std::size_t& i);
    void Frame();
    void Events();
    void Table();
    void State();
    std::optional<float> Value(const std::string& name) const;
    // Counts only the lab's own frames: the ones LeaveTheScenesStart ticks go past Frame and leave
    // the clock at 0.
    float Time() const { return float(frames) * FrameSeconds; }
    // Rounded to hundredths: frame 100 is at 1.6667 s and prints as t=1.67.
    std::string Stamp() const { return "event t=" + ToString(std::round(Time() * 100.0f) / 100.0f); }

    // Held by reference, as is the stream: both must outlive the Lab.
    const LabOptions& options;
    std::ostream& out;
    DriveCourse course;
    Ref<Orvex::GameManager> manager;
    Ref<LabSky> sky;
    Ref<LabTraffic> traffic;
    Ref<LabPedals> pedals;
    // The truck, its controller and its vehicle are set together by Spawn and replaced by the
    // "respawn" step, so don't keep copies across steps.
    Ref<GameObject> truck;
    Ref<VehicleController> controller;
    Ref<VehiclePhysics::Vehicle> vehicle;
    Ref<Orvex::ResetVehicleLegacy> keyReset;
    Ref<Orvex::TrailerController> trailer;
    LabCamera camera;
    PanelSteps panel;
    std::string cameraError;  // why the camera steps cannot run, empty when they can
    std::vector<Ref<Orvex::NoRain>> zones;
    std::ofstream csv;
    long frames = 0;
    // Distance driven, summed frame by frame without jumps and placements. A double, so that
    // adding small steps to a long distance loses little.
    double metres = 0.0;
    // What the last frame showed, to tell the events.
    int lastGear = 0;
    bool lastHill = false;
    int lastCount = 0;
    bool lastPanel = false;
    Vector3 lastPosition;
    // One entry for each zone in zones, at the same index.
    std::vector<bool> lastEntered;
    std::size_t resetsSeen = 0;
    bool lastKeyReset = false;
    // Frames still to pass in which a move of the truck is neither reported as a recovery nor
    // added to metres.
    int quietFrames = 0;
};

// Picks the stored type from the text: "1" goes in as an int, "0.5" as a float, "high" as a
// string. The int is tried first, since a whole number would also read as a float. Start uses it
// twice, once through the scene loading and once after the spawn.
void Lab::StorePrefs() const {
    for (const auto& [key, value] : options.prefs) {
        if (const auto whole = Invariant::ParseInt(value))
            PlayerPrefs::SetInt(key, *whole);
        else if (const auto number = Invariant::ParseFloat(value))
            PlayerPrefs::SetFloat(key, *number);
        else
            PlayerPrefs::SetString(key, value);
    }
}

// The order matters: the scene's own truck goes before the course is built, and the sky, traffic
// and pedals exist before Spawn, which binds the pedals and raises the spawn events. The CSV
// header needs the spawned truck's wheels, and the trailer is built once the truck has run a
// frame.
Result<void> Lab::Start() {
    const WorldSceneStart start{options.window, options.screenshot, options.seed, FrameSeconds};
    if (const Result<void> loaded = LoadWorldScene(start, [this] { StorePrefs(); }); !loaded) return loaded;
    manager = Orvex::GameManager::Instance();
    if (!manager) return Fail("the scene \"World\" has no game manager");
    if (const Result<void> left = LeaveTheScenesStart(); !left) return left;
    course = DriveCourse::Build(options.course);
    if (!course.root) return Fail("no course \"" + options.course + "\" (flat or ramp)");
    sky = GameObject::Create("Lab Sky")->AddComponent<LabSky>();
    manager->skyValues = sky;
    traffic = GameObject::Create("Lab Traffic")->AddComponent<LabTraffic>();
    traffic->roads = {course.road};
    for (const Vector3 at : options.parked) {
        Ref<GameObject> parked = GameObject::Create("Parked Player");
        parked->transform()->SetPosition(at);
        traffic->markers.push_back(parked->AddComponent<LabParked>());
    }
    pedals = GameObject::Create("Lab Controls")->AddComponent<LabPedals>();
    // Only with the option set. A room already there is used, else one is created; both status
    // flags take the same value from the option.
    if (options.roomCheck) {
        Ref<Orvex::MP::MultiPlayer> room = Orvex::MP::MultiPlayer::Instance();
        if (!room) room = GameObject::Create("Lab Room")->AddComponent<Orvex::MP::MultiPlayer>();
        const auto layer = std::make_shared<Orvex::MP::SyncLayer>(room);
        layer->statusSyncScene = layer->statusSyncUpdate = *options.roomCheck;
        room->AttachSync(layer);
    }
    if (const Result<void> spawned = Spawn(); !spawned) return spawned;
    // A first run picks its quality preset at the spawn and stores it: the command line's prefs win,
    // and the settings' cache reads them again.
    if (!options.prefs.empty()) {
        StorePrefs();
        Orvex::Prefs::ClearCacheForTests();
    }
    // Looked up once, so zones that appear later raise no events. lastEntered gets the same
    // length, which the loop in Events relies on.
    zones = FindObjectsOfType<Orvex::NoRain>(true);
    lastEntered.assign(zones.size(), false);
    if (!options.csv.empty()) {
        csv.open(options.csv);
        if (!csv) return Fail("cannot write " + options.csv);
        // Twelve fixed columns, then two for each wheel: a truck with six wheels gives 24. Table
        // writes its values in this order, so change both together.
        csv << "t,kph,gear,rpm,throttle,brake,x,y,z,heading,pitch,kingpin";
        for (std::size_t w = 0; w < vehicle->wheelStates().size(); ++w)
            csv << ",load" << w << ",grounded" << w;
        csv << "\n";
    }
    Frame();  // the start steps
    if (const Result<void> added = AddTrailer(); !added) return added;
    // As the spawner: the rig takes the truck and its view.
    if (const Result<void> attached = camera.Attach(truck); !attached) cameraError = attached.Error();
    // A camera that can't be attached doesn't fail the start: the driving steps can still run, and
    // the camera steps report the stored reason.
    return Result<void>::Success();
}

// The scene starts a run of its own: its truck spawner puts the selected truck in, and the world
// sends the current truck to the base's dealer spot once the base chunk is laid. The lab's truck
// is the player instead, on the course: the scene's start runs to its end in the base, then, as a
// job's start, the base is left and the spawner's truck goes, before the lab spawns its own. These
// frames come before the lab's clock starts.
Result<void> Lab::LeaveTheScenesStart() {
    const Ref<Orvex::PlayerVehicleSpawner> spawner = Orvex::PlayerVehicleSpawner::Instance();
    if (!spawner || !spawner->currentVehicle) return Result<void>::Success();
    // The base comes with the first chunk, laid over a few frames.
    const auto inBase = [] {
        const Ref<Orvex::BaseManager> base = Orvex::BaseManager::Instance();
        return base && base->playerInBase;
    };
    // One budget for both waits: if the truck needs 400 of the 600 frames to reach the base, the
    // camera's flight gets at most 200. Running out is an error in the first wait; after the
    // second the start just goes on.
    int left = StartFrames;
    for (; left > 0 && !inBase(); --left) Engine::Tick(FrameSeconds);
    if (!inBase()) return Fail("the scene's truck did not reach the base");
    const Ref<Orvex::BaseManager> base = Orvex::BaseManager::Instance();
    // The move to the dealer spot takes two frames; then the camera flies to the spot.
    for (int f = 0; f < 3; ++f) Engine::Tick(FrameSeconds);
    const Ref<Orvex::CameraSwitchController> cameras = Orvex::CameraSwitchController::Instance();
    for (; left > 0 && cameras && cameras->Switching(); --left) Engine::Tick(FrameSeconds);
    base->LeaveBase();
    Object::Destroy(spawner->currentVehicle);
    // The references are cleared before the next tick, so that neither the spawner nor the manager
    // still points to the destroyed truck when that frame runs.
    spawner->currentVehicle = {};
    manager->currentPlayer = {};
    manager->previewingVehicleOnBase = {};
    Engine::Tick(FrameSeconds);
    return Result<void>::Success();
}

// With --trailer-kg: the trailer behind the truck, coupled once its start steps have run.
Result<void> Lab::AddTrailer() {
    if (!options.trailerKg) return Result<void>::Success();
    trailer = LabTrailer::Build(truck, *options.trailerKg);
    if (!trailer) return Fail("\"" + options.templatePath + "\" has no \"Pivots/Anchors/TrailerAnchor\"");
    Frame();  // the trailer's start steps
    Couple(true);
    return Result<void>::Success();
}

// Links the trailer to the truck or lets it go, as the game's coupling does: the joint, the
// truck's gearing for the load and the wheel settings for the fifth wheel.
void Lab::Couple(bool on) {
    // Nothing to link, or already in the state asked for: no change and no event line.
    if (!trailer || trailer->isAttached == on) return;
    if (on) {
        trailer->Connect();
    } else {
        // The legs go down before the release, as in the game's detach.
        if (const Ref<Transform> legs = trailer->brace) {
            Vector3 local = legs->localPosition();
            // Sets bracePosY and the transform to the same height, so the two agree after the
            // release.
            local.y = trailer->bracePosY = trailer->orgbracePosY;
            legs->SetLocalPosition(local);
        }
        trailer->Disconnect();
    }
    // Printed after the change, so gearType and kingpin show the new state.
    out << Stamp() << " " << (on ? "couple" : "uncouple") << " gearType=" << int(controller->gearType)
        << " kingpin=" << ToString(KingpinSeparation()) << "\n";
}

// Metres between the fifth wheel and the kingpin while coupled, 0 without a coupled trailer.
float Lab::KingpinSeparation() const {
    return trailer && trailer->isAttached && trailer->joint ? trailer->joint->Separation() : 0.0f;
}

// As the game spawns its player: instantiate, make it the current player, raise the spawn events.
Result<void> Lab::Spawn() {
    truck = AssetSystem::Instantiate(options.templatePath);
    if (!truck) return Fail("no truck template \"" + options.templatePath + "\"");
    controller = truck->GetComponent<VehicleController>();
    vehicle = truck->GetComponent<VehiclePhysics::Vehicle>();
    if (!controller || !vehicle) return Fail("\"" + options.templatePath + "\" has no driving layer");
    // options.at.y is a height above the ground, not an absolute one: on "ramp", z 350 with y 0
    // spawns at 15.05, the last 5 cm being a small drop onto the surface.
    const Vector3 at =
        options.at + Vector3(0.0f, DriveCourse::HeightAt(options.course, options.at.z) + 0.05f, 0.0f);
    truck->transform()->SetPositionAndRotation(at, Quaternion::Euler(0.0f, options.heading, 0.0f));
    // Bound again at each spawn: the pedals object lives through a respawn and keeps the values
    // the steps gave it, while its target goes with the old truck.
    pedals->target = truck->GetComponent<VehiclePhysics::StandardInput>();
    if (options.keyReset) {
        const auto key = KeyCodeFromName(*options.keyReset);
        if (!key) return Fail("no key \"" + *options.keyReset + "\"");
        keyReset = truck->AddComponent<Orvex::ResetVehicleLegacy>();
        keyReset->resetKey = *key;
    }
    // Set before the events, so that their handlers find the new truck as the current player.
    manager->currentPlayer = controller;
    manager->onPlayerSpawnBefore.Invoke();
    manager->onPlayerSpawn.Invoke();
    // Without this the first frame would measure from a stale position and could report a
    // recovery.
    lastPosition = truck->transform()->position();
    return Result<void>::Success();
}

// Lets one frame of the lab's time pass. The tick comes first and the count next, so an event
// carries the time at the end of the frame it was seen in: the first frame prints t=0.02.
void Lab::Frame() {
    Engine::Tick(FrameSeconds);
    ++frames;
    Events();
    camera.NoteSwitch(out, frames);
    // With every at 6 this gives ten rows a second; 0 or less counts as 1, which also keeps the
    // modulo from dividing by zero.
    if (csv.is_open() && frames % std::max(1, options.every) == 0) Table();
}

// Finds events by comparing the truck with what the last frame showed. The last values have to be
// updated whether or not a line was printed, or a change would be reported twice or missed.
void Lab::Events() {
    if (!truck || !controller) return;
    const Vector3 here = truck->transform()->position();
    const float step = (here - lastPosition).Magnitude();
    // A move above 5 m in one frame would be over 1000 km/h, so it counts as a jump and not as
    // driving: it is printed and left out of metres. A recovery over a shorter distance is added
    // to metres like driving.
    if (quietFrames > 0) {
        --quietFrames;  // a placement in progress is no recovery
    } else if (step > 5.0f) {
        out << Stamp() << " recover from=" << Vec(lastPosition) << " to=" << Vec(here) << "\n";
    } else {
        metres += step;
    }
    lastPosition = here;
    if (controller->gear != lastGear) out << Stamp() << " gear " << controller->gear << "\n";
    lastGear = controller->gear;
    if (controller->hillMode != lastHill)
        out << Stamp() << " hill " << (controller->hillMode ? "on" : "off") << "\n";
    lastHill = controller->hillMode;
    const Ref<Text> text = manager ? manager->wrongDirectionText : Ref<Text>();
    const Ref<Transform> panelTransform = text ? text->transform()->parent() : Ref<Transform>();
    const bool panel = panelTransform && panelTransform->gameObject()->activeSelf();
    if (controller->resetDirectionTime != lastCount || panel != lastPanel)
        out << Stamp() << " wrongway count=" << controller->resetDirectionTime << " panel=" << (panel ? 1 : 0)
            << " text=\"" << OneLine(text ? text->text() : std::string()) << "\"\n";
    lastCount = controller->resetDirectionTime;
    lastPanel = panel;
    // Prints the entries added since the last frame; this works as long as the list only grows.
    for (; resetsSeen < traffic->resets.size(); ++resetsSeen)
        out << Stamp() << " traffic-reset at=" << Vec(traffic->resets[resetsSeen].at)
            << " radius=" << ToString(traffic->resets[resetsSeen].radius) << "\n";
    for (std::size_t z = 0; z < zones.size(); ++z) {
        const bool entered = zones[z] && zones[z]->entered;
        if (entered != lastEntered[z])
            out << Stamp() << " norain " << (entered ? "enter" : "exit")
                << " zone=" << zones[z]->gameObject()->name() << "\n";
        lastEntered[z] = entered;
    }
    // The event marks the end of the reset: it comes in the frame where the flag is found down
    // after being up.
    const bool resetPending = keyReset && keyReset->m_doReset;
    if (lastKeyReset && !resetPending) out << Stamp() << " key-reset\n";
    lastKeyReset = resetPending;
}

void Lab::Table() {
    const Transform& t = *truck->transform();
    // Angles run from 0 to 360, so a pitch above 180 is written below as a negative one: 350
    // becomes -10.
    const Vector3 p = t.position(), angles = t.eulerAngles();
    csv << ToString(Time()) << "," << ToString(controller->speedInKphValue) << "," << controller->gear << ","
        << ToString(controller->rpm) << "," << ToString(pedals->throttleValue) << ","
        << ToString(pedals->brakeValue) << "," << ToString(p.x) << "," << ToString(p.y) << ","
        << ToString(p.z) << "," << ToString(angles.y) << ","
        << ToString(angles.x > 180.0f ? angles.x - 360.0f : angles.x) << ",";
    // The comma before this field is already written and each wheel starts with its own, so an
    // empty field keeps the columns in place.
    if (trailer && trailer->isAttached) csv << ToString(KingpinSeparation());  // empty when uncoupled
    for (const VehiclePhysics::WheelState& wheel : vehicle->wheelStates())
        csv << "," << ToString(wheel.verticalForce) << "," << (wheel.grounded ? 1 : 0);
    csv << "\n";
}

// Looks up what "until" can wait for; an unknown name gives nothing. The functions refer to locals
// of this call, so the map can't be kept between calls. A new condition only needs an entry here.
std::optional<float> Lab::Value(const std::string& name) const {
    const Transform& t = *truck->transform();
    const std::map<std::string, std::function<float()>> values = {
        {"kph", [&] { return controller->speedInKphValue; }},
        {"rpm", [&] { return controller->rpm; }},
        {"gear", [&] { return float(controller->gear); }},
        {"x", [&] { return t.position().x; }},
        {"y", [&] { return t.position().y; }},
        {"z", [&] { return t.position().z; }},
        {"metres", [&] { return float(metres); }},
        {"wrongway.count", [&] { return float(controller->resetDirectionTime); }},
        {"hill", [&] { return controller->hillMode ? 1.0f : 0.0f; }},
    };
    const auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second();
}

// Lets no time pass, so it shows the last frame's state plus whatever steps have changed since.
void Lab::State() {
    const Transform& t = *truck->transform();
    const Vector3 angles = t.eulerAngles();
    out << "position=" << Vec(t.position()) << "\nheading=" << ToString(angles.y)
        << "\npitch=" << ToString(angles.x > 180.0f ? angles.x - 360.0f : angles.x) << "\n";
    // Goes through the vehicle's own members by reflection, so a new writable member shows up
    // without a change here. Members that can't be written and the two named below are left out.
    if (const TypeInfo* info = TypeRegistry::Global().TypeOf(*vehicle))
        for (const MemberInfo& member : info->OwnMembers()) {
            if (!member.CanWrite() || member.Name() == "wheels" || member.Name() == "centerOfMass") continue;
            JsonWriteContext context;
            JsonLines::Write(out, "vehicle." + member.Name(), member.Write(vehicle.Get(), context));
        }
    const VehicleController& c = *controller;
    const std::pair<const char*, std::string> fields[] = {
        {"gear", ToString(c.gear)},
        {"rpm", ToString(c.rpm)},
        {"speedInKph", ToString(c.speedInKphValue)},
        {"throttle", ToString(c.throttle)},
        {"brake", ToString(c.brake)},
        {"handBrake", ToString(c.handBrake)},
        {"isGearChanging", ToString(int(c.isGearChanging))},
        {"hillMode", ToString(int(c.hillMode))},
        {"powerMode", ToString(int(c.powerMode))},
        {"gearType", ToString(int(c.gearType))},
        {"friction", ToString(c.friction)},
        {"closestPointDistance", ToString(c.closestPointDistance)},
        {"vehicleInsideNoRespawnArea", ToString(int(c.vehicleInsideNoRespawnArea))},
        {"vehicleInsideRespawnOverrideArea", ToString(int(c.vehicleInsideRespawnOverrideArea))},
        {"wrongDirectionTime", ToString(c.wrongDirectionTime)},
        {"resetDirectionTime", ToString(c.resetDirectionTime)},
    };
    for (const auto& [key, value] : fields) out << "controller." << key << "=" << value << "\n";
    const auto& wheels = vehicle->wheelStates();
    for (std::size_t w = 0; w < wheels.size(); ++w) {
        // Wheels are named in pairs, left before right: index 3 is "wheel.1.R.".
        const std::string prefix = "wheel." + std::to_string(w / 2) + "." + (w % 2 ? "R" : "L") + ".";
        out << prefix << "grounded=" << (wheels[w].grounded ? 1 : 0) << "\n"
            << prefix << "load=" << ToString(wheels[w].verticalForce) << "\n"
            << prefix << "compression=" << ToString(wheels[w].compression) << "\n";
    }
    if (const Ref<VehiclePhysics::StandardInput> input = truck->GetComponent<VehiclePhysics::StandardInput>())
        out << "input.throttle=" << ToString(input->externalThrottle())
            << "\ninput.brake=" << ToString(input->externalBrake())
            << "\ninput.handbrake=" << ToString(input->externalHandbrake()) << "\n";
    if (const Ref<Physics::Rigidbody> body = truck->GetComponent<Physics::Rigidbody>())
        out << "body.mass=" << ToString(body->mass()) << "\nbody.velocity=" << Vec(body->velocity()) << "\n";
    // The panel's state is the one Events stored in the last frame, not read anew.
    out << "wrongway.count=" << c.resetDirectionTime << "\nwrongway.panel=" << (lastPanel ? 1 : 0) << "\n";
    out << "game.originOffset=" << Vec(manager->originOffset) << "\n";
    out << "sky.weather=" << int(sky->currentWeather)
        << "\nsky.rainIntensity=" << ToString(sky->rainIntensity)
        << "\nsky.nextWeather=" << int(sky->nextWeather)
        << "\nsky.stopRainArea=" << (sky->stopRainArea ? 1 : 0)
        << "\nsky.noRainArea=" << (sky->inNoRainArea ? 1 : 0) << "\n";
    const Ref<Orvex::MP::MultiPlayer> room = Orvex::MP::MultiPlayer::Instance();
    // The room's sync may be of another type; then the cast gives null and mp.check is 0, as it is
    // without a room.
    const auto layer = room ? std::dynamic_pointer_cast<Orvex::MP::SyncLayer>(room->sync())
                            : std::shared_ptr<Orvex::MP::SyncLayer>();
    out << "mp.room=" << (room ? 1 : 0) << "\nmp.check=" << (layer && layer->FloatingOriginCheck() ? 1 : 0)
        << "\n";
    out << "trailer.present=" << (trailer ? 1 : 0) << "\n";
    if (trailer) {
        const Vector3 p = trailer->transform()->position();
        out << "trailer.attached=" << (trailer->isAttached ? 1 : 0)
            << "\ntrailer.mass=" << ToString(trailer->body ? trailer->body->mass() : trailer->mass)
            << "\ntrailer.kingpin=" << ToString(KingpinSeparation())
            << "\ntrailer.angle=" << ToString(trailer->angle)
            << "\ntrailer.truck5wheelPressure=" << ToString(trailer->truck5wheelPressure)
            << "\ntrailer.position=" << Vec(p) << "\n";
        if (const Ref<VehiclePhysics::Vehicle> v = trailer->vehicleController)
            for (std::size_t w = 0; w < v->wheelStates().size(); ++w)
                out << "trailer.wheel." << w / 2 << "." << (w % 2 ? "R" : "L")
                    << ".grounded=" << (v->wheelStates()[w].grounded ? 1 : 0) << "\n";
    }
    out << "metres=" << ToString(float(metres)) << "\n";
    PanelSteps::Print(out);
}

Result<void> Lab::RunSteps() {
    // The loop has no increment of its own: StepAt takes at least the step's name, so i grows on
    // each round and the loop ends. The first failure stops the rest.
    for (std::size_t i = 0; i < options.steps.size();)
        if (const Result<void> done = StepAt(i); !done) return done;
    return Result<void>::Success();
}

// Runs the step at `i` and moves `i` past its words.
Result<void> Lab::StepAt(std::size_t& i) {
    const std::vector<std::string>& words = options.steps;
    const std::string step = words[i++];
    // Takes the next word if there is one. With a forgotten argument that is the name of the next
    // step: "throttle brake 1" fails on "brake".
    const auto word = [&]() -> std::optional<std::string> {
        if (i >= words.size()) return std::nullopt;
        return words[i++];
    };
    const auto number = [&]() -> std::optional<float> {
        const auto text = word();
        if (!text) return std::nullopt;
        const auto value = Invariant::ParseFloat(*text);
        return value && std::isfinite(*value) ? value : std::nullopt;
    };
    const auto bad = [&](const char* form) { return Fail("step \"" + step + "\" takes " + form); };
    if (step == "frames" || step == "seconds") {
        const auto count = number();
        if (!count || *count < 0.0f) return bad("a count");
        // "seconds 0.5" runs 30 frames, rounded to the nearest one; "frames 2.9" is cut off to 2.
        const long n = step == "frames" ? long(*count) : long(std::lround(*count / FrameSeconds));
        for (long f = 0; f < n; ++f) Frame();
    } else if (step == "engine") {
        if (const auto toolkit = truck->GetComponent<VehiclePhysics::VehicleToolkit>())
            toolkit->ToggleEngineStartStop();
        else
            vehicle->ToggleEngineStartStop();
    } else if (step == "throttle" || step == "brake" || step == "steer" || step == "handbrake") {
        const auto value = number();
        if (!value || *value < (step == "steer" ? -1.0f : 0.0f) || *value > 1.0f)
            return bad("a value in range");
        // The two arrays must keep the same order, as the index found in names picks the slot. The
        // value stays until another step sets it, and no frame runs here.
        float* slot[] = {&pedals->throttleValue, &pedals->brakeValue, &pedals->steerValue,
                         &pedals->handbrakeValue};
        const char* names[] = {"throttle", "brake", "steer", "handbrake"};
        for (int s = 0; s < 4; ++s)
            if (step == names[s]) *slot[s] = *value;
    } else if (step == "gear") {
        const auto which = word();
        if (!which || (*which != "D" && *which != "R" && *which != "N")) return bad("D, R or N");
        // D passes both flags as false.
        controller->ChangeGear(*which == "R", *which == "N");
    } else if (step == "power") {
        const auto which = word();
        if (!which || (*which != "on" && *which != "off")) return bad("on or off");
        controller->SetPowerMode(*which == "on");
    } else if (step == "lift") {
        if (const auto wheelInfo = truck->GetComponent<Orvex::WheelInfo>()) wheelInfo->LiftAxleChanged();
    } else if (step == "recover") {
        controller->RecoverVehicle();
    } else if (step == "key") {
        const auto name = word();
        const auto key = name ? KeyCodeFromName(*name) : std::nullopt;
        if (!key) return bad("a key name");
        // The key is fed as down for one frame; its release is there for the frame after, which a
        // later step has to run.
        Input::FeedKey(*key, true);
        Frame();
        Input::FeedKey(*key, false);
    } else if (step == "place") {
        const auto at = word();
        const auto pose = at ? ParseVector(*at) : std::nullopt;
        const auto yaw = number();
        if (!pose || !yaw) return bad("X,Y,Z YAW");
        // Optional, so the word is taken only when it matches; anything else is left as the next
        // step's name.
        const bool noTrailer = i < words.size() && words[i] == "notrailer";
        if (noTrailer) ++i;
        std::ostream* stream = &out;
        // The callback may run in a later frame, after this step has returned, so it holds
        // pointers to the stream and the Lab and no reference to a local.
        const Lab* self = this;
        VehicleController::Reposition(controller, *pose, Quaternion::Euler(0.0f, *yaw, 0.0f), noTrailer,
                                      [stream, self] { *stream << self->Stamp() << " reposition-done\n"; });
        quietFrames = 3;  // the move takes two frames
    } else if (step == "shift") {
        const auto at = word();
        const auto offset = at ? ParseVector(*at) : std::nullopt;
        if (!offset) return bad("X,Y,Z");
        const Ref<GameObject> origin = GameObject::Find("Misc/FloatingOrigin");
        const auto shifter = origin ? origin->GetComponent<Orvex::FloatingOriginController>()
                                    : Ref<Orvex::FloatingOriginController>();
        if (!shifter) return Fail("the scene has no \"Misc/FloatingOrigin\"");
        // Success is read from originOffset: if the call leaves it as it was, the shift counts as
        // refused. The script goes on either way.
        const Vector3 before = manager->originOffset;
        shifter->TranslateOrigin(*offset);
        const bool applied = !(manager->originOffset == before);
        out << Stamp() << " origin-shift " << (applied ? "applied" : "refused") << " offset=" << Vec(*offset)
            << "\n";
        // The shift changes the truck's coordinates without driving it; taking the new position
        // here keeps that out of the recovery events and of metres.
        lastPosition = truck->transform()->position();
    } else if (step == "weather") {
        const auto which = word();
        if (which == std::optional<std::string>("clear")) {
            sky->currentWeather = Orvex::SkyLightsRole::Condition::Clear;
            sky->rainIntensity = 0.0f;
        } else if (which == std::optional<std::string>("rainy")) {
            const auto intensity = number();
            if (!intensity || *intensity < 0.0f || *intensity > 1.0f) return bad("rainy I (0..1) or clear");
            sky->currentWeather = Orvex::SkyLightsRole::Condition::Rainy;
            sky->rainIntensity = *intensity;
        } else {
            return bad("rainy I or clear");
        }
    } else if (step == "until") {
        const auto condition = word();
        const auto limit = number();
        if (!condition || !limit) return bad("NAME>=V|<=V|=V MAX_S");
        // For "kph>=50" cut is 3, the name is "kph", the operator ">=" and the number starts at 5.
        // A bare "<" or ">" and "==" are read here but refused below.
        std::size_t cut = condition->find_first_of("<>=");
        if (cut == std::string::npos || cut == 0) return bad("NAME>=V|<=V|=V MAX_S");
        const std::string name = condition->substr(0, cut);
        std::string op = condition->substr(cut, 1);
        if (cut + 1 < condition->size() && (*condition)[cut + 1] == '=') op += "=";
        const auto target = Invariant::ParseFloat(condition->substr(cut + op.size()));
        // The name is tried here once, so met can use the value without a check.
        if (!target || (op != ">=" && op != "<=" && op != "=") || !Value(name))
            return bad("NAME>=V|<=V|=V MAX_S");
        // "=" allows a difference below 0.001, which fits whole values such as gear; a speed could
        // pass over the target between two frames.
        const auto met = [&] {
            const float v = *Value(name);
            return op == ">=" ? v >= *target : op == "<=" ? v <= *target : std::fabs(v - *target) < 1e-3f;
        };
        // The limit counts from now: 10 s are 600 frames. A condition that already holds runs no
        // frame, and one met on the last frame still counts.
        const long until = frames + long(std::lround(*limit / FrameSeconds));
        while (!met() && frames < until) Frame();
        if (!met()) return Fail("until " + *condition + ": not reached in " + ToString(*limit) + " s");
        out << "until " << *condition << " t=" << ToString(Time()) << " metres=" << ToString(float(metres))
            << "\n";
    } else if (step == "couple" || step == "uncouple") {
        if (!trailer) return Fail("step \"" + step + "\" needs --trailer-kg");
        Couple(step == "couple");
    } else if (step == "respawn") {
        // As the game spawns its player again: the truck and its trailer go, a new one comes.
        if (trailer) Object::Destroy(trailer->gameObject());
        Object::Destroy(truck);
        // Cleared at once: the frame below runs before AddTrailer builds a new one, and must not
        // use the destroyed trailer.
        trailer = {};
        if (const Result<void> spawned = Spawn(); !spawned) return spawned;
        // One is used up by the frame below, the other by the trailer's start frame or, without a
        // trailer, by the first frame of a later step.
        quietFrames = 2;
        Frame();
        if (const Result<void> added = AddTrailer(); !added) return added;
        out << Stamp() << " respawn at=" << Vec(truck->transform()->position()) << "\n";
    } else if (step == "camera" || step == "mode" || step == "next-camera" || step == "orbit-drag" ||
               step == "scroll" || step == "lock" || step == "spot" || step == "push-view" ||
               step == "trailer") {
        return CameraStep(step, i);
    } else if (PanelSteps::Handles(step)) {
        // The panel steps get Frame as a callback, so the frames they run also raise events and
        // write CSV rows.
        return panel.Run(step, options.steps, i, [this] { Frame(); });
    } else if (step == "state") {
        State();
    } else {
        return Fail("unknown step \"" + step + "\"");
    }
    return Result<void>::Success();
}

// The camera steps; `i` is past the step's name and moves past its words.
Result<void> Lab::CameraStep(const std::string& step, std::size_t& i) {
    const std::vector<std::string>& words = options.steps;
    const auto word = [&]() -> std::optional<std::string> {
        if (i >= words.size()) return std::nullopt;
        return words[i++];
    };
    const auto bad = [&](const char* form) { return Fail("step \"" + step + "\" takes " + form); };
    // Comes before the camera check, so it works even when the camera couldn't be attached.
    if (step == "trailer") {
        const auto which = word();
        if (!which || (*which != "couple" && *which != "uncouple")) return bad("couple or uncouple");
        if (!trailer) return Fail("step \"trailer\" needs --trailer-kg");
        Couple(*which == "couple");
        Frame();
        return Result<void>::Success();
    }
    if (!cameraError.empty()) return Fail("step \"" + step + "\": " + cameraError);
    if (step == "camera") {
        camera.Print(out);
    } else if (step == "mode") {
        const auto name = word();
        if (!name) return bad("a mode name");
        if (const Result<void> set = camera.SetMode(*name); !set) return set;
        Frame();
    } else if (step == "next-camera") {
        camera.NextMode();
        Frame();
    } else if (step == "orbit-drag") {
        const auto delta = word();
        // The third number is only there to reuse ParseVector: "40,-10" is read as "40,-10,0".
        const auto d = delta ? ParseVector(*delta + ",0") : std::nullopt;
        if (!d) return bad("DX,DY");
        const auto rig = Orvex::NewVehicleCameraController::Instance();
        const Ref<Orvex::OrbitArea> area = rig ? rig->touchOrbit.orbitArea : Ref<Orvex::OrbitArea>();
        const Vector2 from(960.0f, 540.0f);
        // The pointer reaches the start before the press: its first move is no drag.
        Input::FeedMousePosition(from);
        Frame();
        if (area) area->SetPressed(true);
        Input::FeedMouseButton(0, true);
        Frame();
        // The whole drag comes in a single frame between press and release; the release gets a
        // frame of its own.
        Input::FeedMousePosition(from + Vector2(d->x, d->y));
        Frame();
        Input::FeedMouseButton(0, false);
        if (area) area->SetPressed(false);
        Frame();
    } else if (step == "scroll") {
        const auto text = word();
        const auto n = text ? Invariant::ParseFloat(*text) : std::nullopt;
        if (!n || !std::isfinite(*n)) return bad("a number");
        Input::FeedScroll({0.0f, *n});
        Frame();
    } else if (step == "lock") {
        const auto at = word();
        const auto angles = word();
        const auto position = at ? ParseVector(*at) : std::nullopt;
        const auto rotation = angles ? ParseVector(*angles) : std::nullopt;
        if (!position || !rotation) return bad("X,Y,Z P,Y,R");
        camera.Lock(*position, Quaternion::Euler(rotation->x, rotation->y, rotation->z));
        Frame();
    } else if (step == "spot") {
        const auto name = word();
        if (!name) return bad("a spot name");
        if (const Result<void> flown = camera.Spot(*name); !flown) return flown;
        Frame();
    } else if (step == "push-view") {
        // The count is taken only if it reads as a whole number of 0 or more: "push-view 3" passes
        // 3, while "push-view state" passes 1 and leaves "state" as the next step.
        int times = 1;
        if (i < words.size())
            if (const auto n = Invariant::ParseInt(words[i]); n && *n >= 0) {
                times = int(*n);
                ++i;
            }
        if (const Result<void> pushed = camera.PushView(times); !pushed) return pushed;
        Frame();
    }
    return Result<void>::Success();
}

}  // namespace

Result<void> Run(const LabOptions& options, std::ostream& out) {
    // Declared outside the block so that it outlives the Lab, whose references and CSV file are
    // released before the window is closed and the engine is reset.
    Result<void> result = Result<void>::Success();
    {
        Lab lab(options, out);
        result = lab.Start();
        if (result) result = lab.RunSteps();
    }
    // The window closes on the last frame, writing the screenshot of it.
    const std::string screenshotError = options.window ? DesktopBackend::Stop() : std::string();
    // The scene goes before the process ends: bodies and joints are torn down in the engine's
    // order, not in that of static destruction.
    Engine::Reset();
    // A failure of the run itself comes first; the screenshot's error is reported only when the
    // run went well.
    if (result && !screenshotError.empty())
        return Fail("cannot write the screenshot " + options.screenshot + ": " + screenshotError);
    return result;
}

}  // namespace DriveLab

/*
 * Connects the sound object to its truck and paces its ticks. Awake subscribes to the player
 * spawn; that event runs Bind, which checks ownership, settles the mixer groups, clones the
 * sources, looks up the fixed ones and subscribes to impacts. Update then gathers frame time and
 * calls Tick, but only for the bound truck while it is the current player and not paused.
 * OnDestroy removes both subscriptions, since their callbacks hold a raw pointer to this
 * component.
 */
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/WheelState.h"
#include "game/GameManager.h"
#include "game/MixerAsset.h"
#include "truck/DrivingInputRole.h"
#include "truck/VehicleAudio.h"
#include "truck/VehicleController.h"

namespace Orvex {

namespace {

// These names serve both as child objects under "Engine/" and as mixer groups under
// "Master/Vehicle/", so changing one affects both lookups.
const char* TypeName(VehicleAudio::Engine::Type type) {
    switch (type) {
        case VehicleAudio::Engine::Type::Load:
            return "Load";
        case VehicleAudio::Engine::Type::Unload:
            return "Unload";
        case VehicleAudio::Engine::Type::Exhaust:
            return "Exhaust";
        case VehicleAudio::Engine::Type::NoFuel:
            return "NoFuel";
    }
    // Reached only by a value outside the four enumerators, which is then treated as Load.
    return "Load";
}

// The child at this path, made (segment by segment) when the template lacks it.
Ref<Transform> ChildAt(const Ref<Transform>& root, const std::string& path) {
    // For "Engine/Load" the first pass takes "Engine" and moves begin to 7; the second finds no
    // further slash, takes "Load" and stops.
    Ref<Transform> at = root;
    std::size_t begin = 0;
    while (at && begin <= path.size()) {
        const std::size_t end = path.find('/', begin);
        const std::string name =
            path.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        // Empty segments are skipped, so "a//b" leads to the same child as "a/b", and an empty
        // path returns the root itself.
        if (!name.empty()) {
            Ref<Transform> next = at->Find(name);
            if (!next) next = GameObject::Create(name, at)->transform();
            at = next;
        }
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    return at;
}

// Unlike ChildAt this creates nothing: a missing child gives an empty source. The root must not be
// empty.
Ref<AudioSource> SourceAt(const Ref<Transform>& root, std::string_view path) {
    const Ref<Transform> child = root->Find(path);
    return child ? child->GetComponent<AudioSource>() : Ref<AudioSource>();
}

}  // namespace

void VehicleAudio::Awake() {
    SetFrameSteps(FrameSteps::Update);
    // Without a manager at this point no listener is added, and spawnListener stays 0, which
    // OnDestroy reads as not subscribed.
    if (const Ref<GameManager> manager = GameManager::Instance())
        spawnListener = manager->onPlayerSpawnBefore.AddListener([this] { Bind(); });
    // Found here rather than in Bind, so the wiper source is available before the truck spawns.
    if (!extras.wiper) extras.wiper = SourceAt(transform(), "Extras/Wiper");
}

void VehicleAudio::OnDestroy() {
    // A later spawn must not call into a destroyed component.
    if (spawnListener != 0)
        if (const Ref<GameManager> manager = GameManager::Instance())
            manager->onPlayerSpawnBefore.RemoveListener(spawnListener);
    spawnListener = 0;
    if (vehicle && impactListener != 0) vehicle->onImpact -= impactListener;
    impactListener = 0;
}

Ref<AudioSource> VehicleAudio::CloneSource(const std::string& parentPath, const std::string& name,
                                           Ref<AudioClip> clip, Ref<AudioMixerGroup> group, bool loop,
                                           float volume) {
    // Without a template source every clone is empty, which is why Bind derives its active flags
    // from the returned source.
    if (!audioTemplate) return {};
    const Ref<Transform> parent = ChildAt(transform(), parentPath);
    const Ref<AudioSource> source = Instantiate(audioTemplate, parent);
    if (!source) return {};
    source->gameObject()->SetName(name);
    source->transform()->SetLocalPosition(Vector3());
    source->clip = std::move(clip);
    source->outputAudioMixerGroup = std::move(group);
    source->loop = loop;
    source->volume = volume;
    // Activated last, so that a copy of an inactive template wakes with its own clip, group, loop
    // and volume already set.
    source->gameObject()->SetActive(true);
    return source;
}

void VehicleAudio::Bind() {
    const Ref<GameManager> manager = GameManager::Instance();
    if (!manager) return;
    const Ref<VehicleController> current = RefCast<VehicleController>(manager->currentPlayer);
    // Previews and other players' trucks keep their own sound objects silent: only the truck this
    // object belongs to binds, so one engine is never heard twice.
    if (!current || current != GetComponentInParent<VehicleController>(true)) return;
    // A repeated spawn of the same truck stops here; going on would clone the sources again and
    // add a second impact listener.
    if (bound_ && truck == current) return;
    truck = current;
    vehicle = current->vehicleController;
    truckInput = FindInstance<DrivingInputRole>();
    if (const Ref<Transform> t = transform()->Find("AudioClipTemplate"))
        audioTemplate = t->GetComponent<AudioSource>();
    // The game's mixer, and its vehicle groups for whatever the template left unrouted.
    if (!mixer) {
        MixerAsset::RegisterLoader();
        mixer = Resources::Load<AudioMixer>("Audio/GameMixer");
    }
    // Yields the first match, or an empty group when there is no mixer or no match. "Other" asks
    // for "Master/Vehicle/Other".
    auto group = [this](const std::string& name) {
        if (!mixer) return Ref<AudioMixerGroup>();
        const std::vector<Ref<AudioMixerGroup>> found = mixer->FindMatchingGroups("Master/Vehicle/" + name);
        return found.empty() ? Ref<AudioMixerGroup>() : found.front();
    };
    // Groups are settled before any cloning, because CloneSource passes the group to the source on
    // creation and a later change here would not reach it.
    if (!engine.turbo.mixerGroup) engine.turbo.mixerGroup = group("Other");
    if (!engine.engineBrake.mixerGroup) engine.engineBrake.mixerGroup = group("Other");
    for (Engine::Sound& sound : engine.sounds)
        if (!sound.mixerGroup) sound.mixerGroup = group(TypeName(sound.type));

    // The loop is created at volume 0, so it stays silent until its volume is raised.
    if (engine.turbo.clip) {
        engine.turbo.source =
            CloneSource("Engine", "Turbo", engine.turbo.clip, engine.turbo.mixerGroup, true, 0.0f);
        engine.turbo.isActive = bool(engine.turbo.source);
    }
    if (!engine.turboReleaseClips.empty()) {
        // No clip is given, as each release entry brings its own.
        engine.turboRelease = CloneSource("Engine", "TurboRelease", {}, engine.turbo.mixerGroup, false, 1.0f);
        engine.hasTurboRelease = bool(engine.turboRelease);
    }
    if (extras.shaftClip) {
        extras.shaft = CloneSource("Extras", "Shaft", extras.shaftClip, engine.turbo.mixerGroup, false, 1.0f);
        extras.hasShaft = bool(extras.shaft);
    }
    if (engine.engineBrake.clip) {
        engine.engineBrake.source = CloneSource("Engine", "EngineBrake", engine.engineBrake.clip,
                                                engine.engineBrake.mixerGroup, true, 0.0f);
        engine.engineBrake.isActive = bool(engine.engineBrake.source);
    }
    // The argument is evaluated before the assignment, so the clip is read from the old source and
    // carried over to the clone that replaces it.
    extras.windowClose =
        CloneSource("Extras", "WindowClose", extras.windowClose ? extras.windowClose->clip : Ref<AudioClip>(),
                    {}, false, 1.0f);
    extras.windowOpen =
        CloneSource("Extras", "WindowOpen", extras.windowOpen ? extras.windowOpen->clip : Ref<AudioClip>(),
                    {}, false, 1.0f);
    // One source without a clip, since starting, failed starting and stopping each have a clip of
    // their own.
    engine.engineStartStop =
        CloneSource("Engine", "EngineStartStop", {}, engine.engineBrake.mixerGroup, false, 1.0f);
    engine.retarderSource =
        CloneSource("Engine", "Retarder", engine.retarder, engine.turbo.mixerGroup, true, 0.0f);
    for (Engine::Sound& sound : engine.sounds) {
        const std::string parent = std::string("Engine/") + TypeName(sound.type);
        // Names count from 1: the first Load band becomes "Engine/Load/1". Volume and fade factor
        // both begin at 0, so bands start faded out.
        for (std::size_t i = 0; i < sound.data.size(); ++i) {
            Engine::Data& band = sound.data[i];
            band.audioSource =
                CloneSource(parent, std::to_string(i + 1), band.clip, sound.mixerGroup, true, 0.0f);
            band.percentage = 0.0f;
        }
    }

    const Ref<Transform> root = transform();
    // These lookups overwrite whatever was set, even with an empty source when the child is
    // missing. Only hornEnd below keeps its earlier value in that case.
    extras.gearAir = SourceAt(root, "Extras/GearAir");
    extras.randomAir = SourceAt(root, "Extras/RandomAir");
    extras.brakeAir = SourceAt(root, "Extras/BrakeAir");
    extras.dryer = SourceAt(root, "Extras/Dryer");
    extras.brakeDisk = SourceAt(root, "Extras/Brake");
    extras.interiorRain = SourceAt(root, "Extras/InteriorRain");
    extras.horn = SourceAt(root, "Extras/Horn");
    if (const Ref<AudioSource> end = SourceAt(root, "Extras/HornEnd")) {
        extras.hornEnd = end;
        hasHornEnd = true;
    }
    extras.blinkerOn = SourceAt(root, "Extras/BlinkerOn");
    extras.blinkerOff = SourceAt(root, "Extras/BlinkerOff");
    extras.reverse = SourceAt(root, "Extras/Reverse");

    for (std::size_t i = 0; i < wheels.tireNoises.size(); ++i) {
        TireNoise& noise = wheels.tireNoises[i];
        noise.audioSource = CloneSource("Other/TireNoise", std::to_string(i + 1), noise.clip, {}, true, 0.0f);
    }
    // Needs the vehicle assigned above, as it takes the wheel count from it.
    InitializeAudioData();
    if (vehicle) impactListener = (vehicle->onImpact += [this] { DoImpactAudio(); });
    // Set last, so Update stays idle until every source and listener is in place.
    bound_ = true;
}

void VehicleAudio::InitializeAudioData() {
    // Replaces all entries with zeroed ones, one per wheel, so no downforce or bump time carries
    // over; without a vehicle the list is empty.
    m_audioData.assign(vehicle ? vehicle->wheelStates().size() : 0, WheelAudioData{});
}

void VehicleAudio::Update() {
    if (!bound_ || !truck || !vehicle) return;
    const Ref<GameManager> manager = GameManager::Instance();
    if (!manager || RefCast<VehicleController>(manager->currentPlayer) != truck) return;
    if (vehicle->paused()) return;
    // Time gathers only past the checks above, so a pause adds nothing. With frames of 0.025 s the
    // sum goes 0.025, 0.05, 0.075, and the third frame ticks.
    updateTime += Time::deltaTime();
    if (updateTime < TickSeconds) return;
    // Passes the length of this frame, 0.025 in that example, not the gathered 0.075.
    Tick(Time::deltaTime());
}

void VehicleAudio::Tick(float frameTime) {
    EngineTick(frameTime);
    DoTireAudio(frameTime);
    // Pause is tested again because Tick is public and can be called without going through Update.
    if (!vehicle || !vehicle->paused()) DoWheelBumpAudio();
    DoBodyDragAudio();
    DoWindAudio();
    // Reset to 0 rather than reduced by the tick length, so the 0.015 s left over in the example
    // is dropped and ticks never bunch up after a long frame.
    updateTime = 0.0f;
    // Stored after the steps above, so they run before this tick's gear becomes the previous one.
    lastGear = gear;
}

}  // namespace Orvex

// The player's truck with a full sound object: four engine sound types of six rpm bands each,
// five tyre-noise bands, turbo, engine brake, retarder and the air extras, in the game's mixer.
// - SoundTick: one 0.06 s sound tick while the rpm sweeps;
// - DirectWrites: writing the same source volumes and pitches and the mixer's values directly;
// - MixThroughGroups: one second of the truck's sources mixed through their groups;
// - MixWithoutGroups: the same sources outside any group.
#include <benchmark/benchmark.h>

#include <vector>

#include "GameTypes.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioRenderer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleWheel.h"
#include "game/GameManager.h"
#include "truck/VehicleAudio.h"
#include "truck/VehicleController.h"

namespace {

using namespace Orvex;

// Makes one second of mono square wave. The sign flips every 50 samples, so a period is 100
// samples, or 480 Hz at 48 kHz. The second holds 480 whole periods, so the clip loops without a
// jump. Samples 0 to 49 are -6000, 50 to 99 are 6000.
Ref<AudioClip> Tone(const char* name) {
    Ref<AudioClip> clip = AudioClip::Create(name, 1.0f, 48000, 1);
    clip->pcm.resize(std::size_t(clip->samples));
    for (std::size_t i = 0; i < clip->pcm.size(); ++i) clip->pcm[i] = (i / 50) % 2 ? 6000 : -6000;
    return clip;
}

struct Rig {
    Ref<VehicleController> truck;
    Ref<VehicleAudio> audio;
    Ref<AudioMixer> mixer;
};

// Builds the truck, the manager, the mixer and the sound object in that order, then sets a steady
// driving state. The sound object is filled while inactive and switched on near the end, so its
// component finds the mixer, clips and curves in place.
Rig BuildRig() {
    Engine::Reset();
    Debug::SetEnabled(false);
    RegisterGameTypes();
    SceneManager::SetActiveScene(SceneManager::CreateScene("World"));
    Rig rig;
    Ref<GameObject> truck = GameObject::Create("Truck");
    Ref<Physics::Rigidbody> body = truck->AddComponent<Physics::Rigidbody>();
    body->SetIsKinematic(true);
    std::vector<Ref<VehiclePhysics::VehicleWheel>> wheels;
    for (float z : {2.0f, -2.0f})
        for (float x : {-1.0f, 1.0f}) {
            Ref<GameObject> wheel = GameObject::Create("Wheel", truck->transform());
            wheel->transform()->SetLocalPosition({x, 0.5f, z});
            wheels.push_back(wheel->AddComponent<VehiclePhysics::VehicleWheel>());
        }
    (void)truck->AddComponent<VehiclePhysics::Vehicle>()->SetWheelColliders(wheels);
    truck->SetActive(false);
    rig.truck = truck->AddComponent<VehicleController>();
    truck->SetActive(true);
    // With the truck's component off, the rpm, throttle, load and speed are whatever the
    // benchmarks write by hand.
    rig.truck->SetEnabled(false);
    Ref<GameObject> managerObject = GameObject::Create("Game Manager");
    managerObject->SetActive(false);
    Ref<GameManager> manager = managerObject->AddComponent<GameManager>();
    manager->currentPlayer = rig.truck;
    managerObject->SetActive(true);

    rig.mixer = AudioMixer::Create("GameMixer");
    // Parents are added before their children, since each path names its parent group.
    rig.mixer->AddGroup("Master");
    rig.mixer->AddGroup("Master/Vehicle");
    // Each name serves twice, as the last part of a group path and as an exposed parameter.
    // DirectWrites writes the same five parameters, so the two lists must stay equal.
    for (const char* name : {"Unload", "Load", "Exhaust", "NoFuel", "Other"}) {
        rig.mixer->AddGroup(std::string("Master/Vehicle/") + name);
        rig.mixer->ExposeParameter(name, 0.0f);
    }
    Ref<GameObject> sound = GameObject::Create("Sound", truck->transform());
    sound->SetActive(false);
    Ref<GameObject> clipTemplate = GameObject::Create("AudioClipTemplate", sound->transform());
    clipTemplate->AddComponent<AudioSource>()->playOnAwake = false;
    clipTemplate->SetActive(false);
    Ref<GameObject> extras = GameObject::Create("Extras", sound->transform());
    for (const char* name : {"GearAir", "BrakeAir", "Dryer", "RandomAir", "Brake"})
        GameObject::Create(name, extras->transform())->AddComponent<AudioSource>()->playOnAwake = false;
    rig.audio = sound->AddComponent<VehicleAudio>();
    VehicleAudio& a = *rig.audio;
    a.mixer = rig.mixer;
    for (int type = 0; type < 4; ++type) {
        VehicleAudio::Engine::Sound s;
        s.type = VehicleAudio::Engine::Type(type);
        // Band 0 gets 700, 550 and 950, band 1 gets 1000, 850 and 1250, so the ranges of
        // neighbours overlap by 100 rpm. Band 5 ends at 2450, which keeps the whole sweep of
        // SoundTick inside the bands.
        for (int band = 0; band < 6; ++band)
            s.data.push_back(
                {{}, Tone("Band"), 0.0f, 700 + band * 300, 550 + band * 300, 950 + band * 300, 1.0f, 0.0f});
        a.engine.sounds.push_back(s);
    }
    VehicleAudio::Engine::Curve linear;
    linear.curve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    // The list has to include gear 4, which is set on the truck at the end.
    linear.gears = {0, 1, 2, 3, 4, 5, 6};
    a.engine.curves = {linear};
    a.engine.turbo.clip = Tone("Turbo");
    a.engine.engineBrake.clip = Tone("EngineBrake");
    a.engine.retarder = Tone("Retarder");
    a.engine.turboReleaseClips = {{Tone("Release"), 1000, 2500}};
    a.extras.shaftClip = Tone("Shaft");
    a.extras.gearAirClips = {Tone("GearAir")};
    a.extras.brakeAirClips = {Tone("BrakeAir")};
    a.extras.dryerClips = {Tone("Dryer")};
    a.extras.randomAirClips = {Tone("RandomAir")};
    // The ranges adjoin without a gap: 0 to 20, 20 to 40, and so on up to 80 to 100.
    for (int band = 0; band < 5; ++band)
        a.wheels.tireNoises.push_back({{}, Tone("Tyre"), band * 20, band * 20 + 20});
    sound->SetActive(true);
    rig.truck->vehicleAudio = rig.audio;
    // Raised by hand, as no spawning takes place here, and only once the sound object is active
    // and assigned to the truck.
    manager->onPlayerSpawnBefore.Invoke();
    rig.truck->engineWorking = 1;
    rig.truck->gear = 4;
    rig.truck->throttle = 0.6f;
    rig.truck->engineLoad = 0.5f;
    rig.truck->speed = 15.0f;
    // The same speed as the line above in the other unit: 15 m/s * 3.6 = 54 km/h.
    rig.truck->speedInKphValue = 54.0f;
    return rig;
}

void SoundTick(benchmark::State& state) {
    const Rig rig = BuildRig();
    float rpm = 600.0f;
    for (auto _ : state) {
        // Climbs by 7 from 600 to 2301, the first value above 2300, then starts again at 600. A
        // full sweep takes 244 ticks and passes through all six bands.
        rpm = rpm > 2300.0f ? 600.0f : rpm + 7.0f;
        rig.truck->rpm = rpm;
        rig.audio->Tick(1.0f / 60.0f);
    }
    Engine::Reset();
}

// The baseline for SoundTick: the writes alone, with nothing worked out from the truck's state. It
// covers 4 * 6 engine bands, 5 tyre bands and 4 single sources, 33 in all.
void DirectWrites(benchmark::State& state) {
    const Rig rig = BuildRig();
    // BuildRig leaves the bands' source fields empty, so these pointers rely on the activation and
    // the spawn event having filled them. Raw pointers keep reference handling out of the timed
    // loop.
    std::vector<AudioSource*> sources;
    for (VehicleAudio::Engine::Sound& s : rig.audio->engine.sounds)
        for (VehicleAudio::Engine::Data& d : s.data) sources.push_back(d.audioSource.Get());
    for (VehicleAudio::TireNoise& t : rig.audio->wheels.tireNoises) sources.push_back(t.audioSource.Get());
    for (const Ref<AudioSource>& s : {rig.audio->engine.turbo.source, rig.audio->engine.engineBrake.source,
                                      rig.audio->engine.retarderSource, rig.audio->extras.shaft})
        sources.push_back(s.Get());
    float value = 0.0f;
    for (auto _ : state) {
        value = value > 1.0f ? 0.0f : value + 0.01f;
        for (AudioSource* s : sources) {
            s->volume = value;
            s->pitch = 1.0f + value;
        }
        for (const char* name : {"Unload", "Load", "Exhaust", "NoFuel", "Other"})
            rig.mixer->SetFloat(name, -value);
        // Makes the compiler treat the written fields as read, so it can't drop the stores.
        benchmark::ClobberMemory();
    }
    Engine::Reset();
}

void Mix(benchmark::State& state, bool groups) {
    const Rig rig = BuildRig();
    // Ten ticks of 0.06 s give the sources their volumes and pitches before anything is mixed. No
    // tick follows in the timed loop, so these settings hold for the whole run.
    for (int i = 0; i < 10; ++i) {
        rig.truck->rpm = 1200.0f;
        rig.audio->Tick(0.06f);
    }
    // Done after the ticks, so both variants mix sources prepared in the same way and differ only
    // in their routing.
    if (!groups)
        for (const Ref<AudioSource>& s : AudioSource::Enabled()) s->outputAudioMixerGroup = {};
    AudioRenderer renderer(48000);
    // Room for 1000 stereo frames. The 48 blocks per iteration then make 48000 frames, one second
    // at the renderer's rate.
    std::vector<float> out(2 * 1000);
    for (auto _ : state) {
        for (int block = 0; block < 48; ++block) renderer.Render(out);
        benchmark::DoNotOptimize(out.data());
    }
    Engine::Reset();
}

void MixThroughGroups(benchmark::State& state) {
    Mix(state, true);
}
void MixWithoutGroups(benchmark::State& state) {
    Mix(state, false);
}

}  // namespace

BENCHMARK(SoundTick);
BENCHMARK(DirectWrites);
// As an iteration mixes one second, the result reads directly as load: 5 ms would be 0.5 % of real
// time.
BENCHMARK(MixThroughGroups)->Unit(benchmark::kMillisecond);
BENCHMARK(MixWithoutGroups)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

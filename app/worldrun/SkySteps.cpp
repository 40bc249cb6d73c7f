/*
 * Lets a script drive the sky, the truck's lamps and the cab camera of a running world, and print
 * the result. Most changing steps go through WithSky, which fetches the sky from the game manager,
 * applies the change and runs one frame, so the next step sees a sky that has had an update since.
 * Nothing is kept here between steps: the current truck, for example, lives on the game manager,
 * where "truck" puts it and "trailer" and the state print pick it up. A truck therefore has to be
 * current before a trailer can be coupled.
 */
#include "SkySteps.h"

#include <string>

#include "StepChecks.h"
#include "StepTable.h"
#include "WorldRun.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/Invariant.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sky/SkyDome.h"
#include "engine/sky/SkyTime.h"
#include "engine/ui/Slider.h"
#include "game/CameraModeRole.h"
#include "game/GameManager.h"
#include "truck/TrailerController.h"
#include "truck/VehicleController.h"
#include "world/EnvironmentSounds.h"
#include "world/Lightning.h"
#include "world/SkyTrace.h"
#include "world/SkyValues.h"

namespace {

using Orvex::SkyValues;

// Indexed by the numeric value of the sky's weather fields, so the order must match that enum, and
// a new enum value needs a name here or the lookup reads past the end.
constexpr const char* ConditionNames[] = {"Clear", "Rainy", "Cloudy", "Foggy", "AfterRain", "None"};

std::string Text(float value) {
    return Invariant::Format("{0}", value);
}

std::string Text(Color c) {
    return Invariant::Format("{0},{1},{2},{3}", c.r, c.g, c.b, c.a);
}

// Null covers both a scene without a game manager and a manager without a sky of this type, so
// callers give the same message for either.
Ref<SkyValues> Sky() {
    const Ref<Orvex::GameManager> game = Orvex::GameManager::Instance();
    return game ? RefCast<SkyValues>(game->skyValues) : Ref<SkyValues>();
}

// Runs `act` on the sky, then one frame.
template <class F>
bool WithSky(WorldRun& run, const char* step, F act) {
    // Checked before `act` runs, so `act` can take the sky by reference. On failure neither the
    // change nor the frame happens.
    const Ref<SkyValues> sky = Sky();
    if (!sky) return run.Fail(std::string("\"") + step + "\": the game manager has no sky");
    act(*sky);
    run.Tick();
    return true;
}

// A debug slider set to the value, and its operation run.
bool Slide(WorldRun& run, const char* step, const char* path, float value, void (SkyValues::*operation)()) {
    // The slider is checked before the sky is looked up, so a scene without the debug panel fails
    // with the slider's path in the message.
    const Ref<GameObject> object = GameObject::Find(path);
    const Ref<Slider> slider = object ? object->GetComponent<Slider>() : Ref<Slider>();
    if (!slider) return run.Fail(std::string("\"") + step + "\": there is no slider " + path);
    return WithSky(run, step, [&](SkyValues& sky) {
        // Set without notifying, so the slider's own listeners do not start the operation as well;
        // the call below runs it once.
        slider->SetValueWithoutNotify(value);
        (sky.*operation)();
        // Reads the value back from the slider, so the line shows what the slider holds and not
        // what was typed. It is printed before the frame that WithSky runs.
        run.Print(std::string(step) + " " + Text(slider->value()));
    });
}

std::string CheckFlag(const StepTable::Arguments& arguments) {
    return arguments[0] == "0" || arguments[0] == "1" ? std::string() : "the value is 0 or 1";
}

// A material that is not assigned gives no line at all, so its absence from the output is itself
// the answer.
void PrintMaterial(WorldRun& run, const std::string& name, const Ref<Material>& material) {
    if (material) run.Print(name + "=" + Text(material->GetColor("_Color")));
}

// Reads and prints without changing the sky or running a frame. Most plain values always get their
// line, while those of optional objects, such as the probe, the dome or the truck, appear only if
// the object is there. A script comparing two prints must allow for lines that come and go.
void PrintState(WorldRun& run, SkyValues& sky) {
    const auto line = [&](const std::string& name, const std::string& value) {
        run.Print(name + "=" + value);
    };
    line("hour", Text(sky.hour()));
    line("isDay", sky.isDay() ? "true" : "false");
    line("currentWeather", ConditionNames[int(sky.currentWeather)]);
    line("nextWeather", ConditionNames[int(sky.nextWeather)]);
    line("nextWeatherTime", std::to_string(sky.nextWeatherTime));
    line("weatherChancing", sky.weatherChancing ? "true" : "false");
    line("weatherIntensity", Text(sky.weatherIntensity));
    line("weatherChangeSpeed", Text(sky.weatherChangeSpeed));
    line("rainIntensity", Text(sky.rainIntensity));
    line("cloudIntensity", Text(sky.cloudIntensity));
    line("mistIntensity", Text(sky.mistIntensity));
    line("afterRain", sky.afterRain ? "true" : "false");
    line("lightInstensity", Text(sky.lightInstensity));
    line("lightVisibility", Text(sky.lightVisibility));
    line("ambientIntensity", Text(sky.ambientIntensity));
    line("wetness", Text(sky.wetness));
    // The number is the slot in the list, not a running count: with slot 1 empty the lines are
    // road0 and road2. Only the shader's name is printed, which shows which shader the road is
    // using at the moment.
    for (std::size_t i = 0; i < sky.roadMaterials.size(); ++i)
        if (const Ref<Material>& road = sky.roadMaterials[i]; road && road->shader())
            line("road" + std::to_string(i), road->shader()->name());
    const RenderSettingsState& settings = RenderSettings::Values();
    line("fogEndDistance", Text(settings.fogEndDistance));
    line("reflectionIntensity", Text(settings.reflectionIntensity));
    if (sky.reflectionProbe) line("probe", Text(sky.reflectionProbe->intensity));
    // Covers the global shader values that can be read as a float; entries for which GetFloat
    // returns nothing are passed over.
    for (const ShaderValues::Entry& entry : Shader::Globals().Entries()) {
        if (const auto value = Shader::Globals().GetFloat(entry.id); value)
            line("global " + Shader::PropertyName(entry.id), Text(*value));
    }
    PrintMaterial(run, "headlightLow", sky.headlightLow);
    PrintMaterial(run, "headlightHigh", sky.headlightHigh);
    PrintMaterial(run, "headlightFlare", sky.headlightFlare);
    PrintMaterial(run, "brakeLight", sky.brakeLight);
    PrintMaterial(run, "reverseLight", sky.reverseLight);
    PrintMaterial(run, "indicatorLight", sky.indicatorLight);
    if (const Ref<ProceduralSky::SkyDome> dome = sky.sky) {
        line("dome brightness", Text(dome->brightness));
        line("dome contrast", Text(dome->contrast));
        line("dome fogginess", Text(dome->fogginess));
        line("dome cloudCoverage", Text(dome->cloudCoverage));
        line("dome rain", Text(dome->rain));
        line("dome dayLightIntensity", Text(dome->dayLightIntensity));
        line("dome nightLightIntensity", Text(dome->nightLightIntensity));
        // Taken from the render settings and not from the dome, though it is printed only when
        // there is a dome.
        line("dome ambient", Text(settings.ambientSkyColor));
        if (dome->light) {
            // The light's forward axis is the way it shines, so a sun straight overhead prints
            // 0.000,-1.000,0.000.
            const Vector3 forward = dome->light->transform()->forward();
            line("sun direction",
                 Invariant::Format("{0:0.000},{1:0.000},{2:0.000}", forward.x, forward.y, forward.z));
            line("sun intensity", Text(dome->light->intensity));
        }
    }
    // "built" says only that the object exists, not that rain is falling.
    line("rainSystem", sky.rainSystem ? "built" : "none");
    line("dropWipers", sky.dropWipers ? "built" : "none");
    const Ref<Orvex::GameManager> game = Orvex::GameManager::Instance();
    // Without a game manager or a current truck both the truck and the trailer lines are left out.
    if (const Ref<Orvex::VehicleController> truck =
            game ? RefCast<Orvex::VehicleController>(game->currentPlayer) : Ref<Orvex::VehicleController>()) {
        // spray tells whether the truck has a RainParticles/Tire child, not whether it is
        // emitting; raining is the truck's own flag.
        line("truck", Invariant::Format("raining={0} spray={1}", truck->isRaining ? "true" : "false",
                                        truck->transform()->Find("RainParticles/Tire") ? "true" : "false"));
        if (const Ref<Orvex::TrailerController> trailer = truck->trailerController)
            line("trailer",
                 Invariant::Format("raining={0} spray={1}", trailer->isRaining ? "true" : "false",
                                   trailer->transform()->Find("RainParticles/Tire") ? "true" : "false"));
    }
    line("isRainSet", sky.isRainSet ? "true" : "false");
    if (sky.lightning) line("lightning", sky.lightning->gameObject()->activeInHierarchy() ? "on" : "off");
    // Found by its fixed scene path, so moving or renaming that object makes the ambience line
    // disappear without an error.
    if (const Ref<GameObject> ambience = GameObject::Find("Misc/Other/EnvironmentSounds"))
        if (const Ref<Orvex::EnvironmentSounds> sounds = ambience->GetComponent<Orvex::EnvironmentSounds>())
            line("ambience", Invariant::Format("volume={0} raining={1} beds={2}", sounds->volume,
                                               sounds->isRaining ? "true" : "false", sounds->loops.size()));
}

bool SetCab(WorldRun& run, bool inside) {
    const Ref<Orvex::GameManager> game = Orvex::GameManager::Instance();
    const Ref<Orvex::CameraModeRole> camera =
        game ? RefCast<Orvex::CameraModeRole>(game->cameraController) : Ref<Orvex::CameraModeRole>();
    if (!camera) return run.Fail("\"cab\": there is no camera controller");
    camera->SetMode(inside ? "Driver" : "TouchOrbit");
    run.Tick();
    // The mode is read back from the camera after the frame, so if the switch did not take, the
    // line shows the mode that is really in force.
    run.Print(std::string("cab ") + (inside ? "in" : "out") + " mode=" + camera->modeName());
    return true;
}

// A truck template assembled at the probe, made the current truck (the rain rig's truck).
bool PlaceTruck(WorldRun& run, const std::string& path) {
    // Works in an order that leaves nothing behind on failure: the manager is checked before
    // anything is created, and the truck becomes current only once its controller is found and its
    // pose is set.
    const Ref<Orvex::GameManager> game = Orvex::GameManager::Instance();
    if (!game) return run.Fail("\"truck\": there is no game manager in this scene");
    const Ref<GameObject> truck = AssetSystem::Instantiate(path);
    const Ref<Orvex::VehicleController> controller =
        truck ? truck->GetComponent<Orvex::VehicleController>() : Ref<Orvex::VehicleController>();
    if (!controller) {
        // The template did load but has no vehicle controller. It is destroyed at once, so the
        // failed step leaves no stray object for later steps to find.
        if (truck) Object::DestroyImmediate(truck);
        return run.Fail("\"truck\": no truck template with a driving layer at \"" + path + "\"");
    }
    const Ref<Transform> probe = run.probe().object()->transform();
    // The offset is in world axes and does not turn with the probe: a probe at (100, 0, 50) puts
    // the truck at (104, 0.5, 50), whichever way it faces. Only the rotation is copied from the
    // probe.
    truck->transform()->SetPositionAndRotation(probe->position() + Vector3(4.0f, 0.5f, 0.0f),
                                               probe->rotation());
    // Set before the frame runs, so whatever follows the current truck can pick this one up in
    // that frame.
    game->currentPlayer = controller;
    run.Tick();
    // The position is read after the frame, so it can differ a little from the pose set above if
    // the truck has begun to move.
    run.Print("truck " + path + " at " +
              Invariant::Format("{0:0.00},{1:0.00},{2:0.00}", truck->transform()->position().x,
                                truck->transform()->position().y, truck->transform()->position().z));
    return true;
}

// A trailer template coupled to the current truck.
bool CoupleTrailer(WorldRun& run, const std::string& path) {
    const Ref<Orvex::GameManager> game = Orvex::GameManager::Instance();
    // The truck is looked up before the trailer is created, so a failure here leaves the scene as
    // it was.
    const Ref<Orvex::VehicleController> truck =
        game ? RefCast<Orvex::VehicleController>(game->currentPlayer) : Ref<Orvex::VehicleController>();
    if (!truck) return run.Fail("\"trailer\": there is no current truck (use \"truck PATH\" first)");
    const Ref<GameObject> trailer = AssetSystem::Instantiate(path);
    const Ref<Orvex::TrailerController> controller =
        trailer ? trailer->GetComponent<Orvex::TrailerController>() : Ref<Orvex::TrailerController>();
    if (!controller) {
        // As with the truck, an object that turns out not to be a trailer is removed at once.
        if (trailer) Object::DestroyImmediate(trailer);
        return run.Fail("\"trailer\": no trailer template at \"" + path + "\"");
    }
    // Eight metres behind along the truck's own forward axis: a truck at (104, 0.5, 50) facing +z
    // gets its trailer at (104, 0.5, 42), turned the same way.
    trailer->transform()->SetPositionAndRotation(
        truck->transform()->position() - truck->transform()->forward() * 8.0f,
        truck->transform()->rotation());
    // One frame passes between placing and coupling, so Connect works on a trailer that has
    // already been updated in its new pose. The second frame, after Connect, comes before the
    // result is read.
    run.Tick();
    controller->Connect();
    run.Tick();
    // Coupling is judged by the truck's own reference to this trailer. "not coupled" is only
    // printed; the step still counts as done, so a script has to look at the text.
    run.Print("trailer " + path + (truck->trailerController == controller ? " coupled" : " not coupled") +
              " raining=" + (controller->isRaining ? "true" : "false"));
    return true;
}

}  // namespace

void AddSkySteps(StepTable& table) {
    table.Add({"truck",
               1,
               0,
               "  truck PATH        assemble a truck template at the probe as the current truck\n",
               {},
               [](WorldRun& run, const StepTable::Arguments& a) { return PlaceTruck(run, a[0]); }});
    table.Add({"trailer",
               1,
               0,
               "  trailer PATH      couple a trailer template to the current truck\n",
               {},
               [](WorldRun& run, const StepTable::Arguments& a) { return CoupleTrailer(run, a[0]); }});
    // Builds one step per debug slider. The name serves as the step's word, as the argument's name
    // in range errors and as the label of the printed line. The inner lambdas copy the pointers,
    // because they stay in the table after this function has returned; that works because the
    // names and paths are string literals. The padding is an unsigned subtraction, so a name may
    // have at most 13 characters.
    const auto slider = [&](const char* name, const char* path, double max, void (SkyValues::*operation)()) {
        table.Add(
            {name, 1, 0,
             std::string("  ") + name + (std::string(name).size() < 5 ? "  " : " ") + "V" +
                 std::string(13 - std::string(name).size(), ' ') + "set the debug slider " + path +
                 " and run its operation\n",
             [name, max](const StepTable::Arguments& a) { return StepChecks::Real(a, 0, name, 0.0, max); },
             [name, path, operation](WorldRun& run, const StepTable::Arguments& a) {
                 // The check has already refused text that is not a number in range, so the
                 // fallback 0.0 is there only to satisfy the call.
                 return Slide(run, name, path, float(StepChecks::RealAt(a, 0, 0.0)), operation);
             }});
    };
    // The maximum is inclusive, so "hour 24" is accepted as well as "hour 0". "hour 6.5" puts 6.5
    // on the slider and then calls SetTime.
    slider("hour", "UI/Debug/Time", 24.0, &SkyValues::SetTime);
    slider("rain", "UI/Debug/Rain", 1.0, &SkyValues::SetRain);
    slider("cloudy", "UI/Debug/Cloudy", 1.0, &SkyValues::SetCloudy);
    slider("mist", "UI/Debug/Mist", 1.0, &SkyValues::SetMist);
    table.Add({"start-rain",
               0,
               0,
               "  start-rain        start a change toward full rain\n",
               {},
               [](WorldRun& run, const StepTable::Arguments&) {
                   // Starts the change and runs a single frame; the rest of it needs more frames,
                   // so a print right after shows its beginning.
                   return WithSky(run, "start-rain", [](SkyValues& s) { s.StartRain(); });
               }});
    table.Add({"stop-rain",
               0,
               0,
               "  stop-rain         start the rain's change back to clear\n",
               {},
               [](WorldRun& run, const StepTable::Arguments&) {
                   return WithSky(run, "stop-rain", [](SkyValues& s) { s.StopRain(); });
               }});
    table.Add({"cab", 1, 0, "  cab in|out        the camera into or out of the cab\n",
               [](const StepTable::Arguments& a) {
                   return a[0] == "in" || a[0] == "out" ? std::string() : "cab is in or out";
               },
               [](WorldRun& run, const StepTable::Arguments& a) { return SetCab(run, a[0] == "in"); }});
    table.Add({"lights", 1, 0, "  lights 0|1|2      headlights off, low or high beam\n",
               [](const StepTable::Arguments& a) {
                   return a[0] == "0" || a[0] == "1" || a[0] == "2" ? std::string() : "lights is 0, 1 or 2";
               },
               [](WorldRun& run, const StepTable::Arguments& a) {
                   return WithSky(run, "lights", [&](SkyValues& s) {
                       // "0" only clears the switch. "1" sets it and passes true for the low beam,
                       // "2" sets it and passes false for the high one. The switch is written
                       // first, so SetHeadlightIntensity runs with the lamps already on.
                       s.isHeadLightOn = a[0] != "0";
                       if (s.isHeadLightOn) s.SetHeadlightIntensity(a[0] == "1", false);
                   });
               }});
    // Builds a step for one boolean lamp switch, handed over as a pointer to member so that the
    // three lamps share the same action. Name and field are copied into the action, which outlives
    // this call.
    const auto flag = [&](const char* name, bool SkyValues::*field, const char* what) {
        // The padding brings the description to column 20 for each name: "brake" takes 2 + 5 + 4
        // characters and 9 spaces. The subtraction is unsigned, so a name may have at most 14
        // characters.
        table.Add({name, 1, 0,
                   std::string("  ") + name + " 0|1" + std::string(14 - std::string(name).size(), ' ') +
                       what + "\n",
                   CheckFlag, [name, field](WorldRun& run, const StepTable::Arguments& a) {
                       return WithSky(run, name, [&](SkyValues& s) {
                           // The field is written before SetHeadLightValues is called, so the lamp
                           // values are worked out with the new switch in place.
                           s.*field = a[0] == "1";
                           s.SetHeadLightValues();
                       });
                   }});
    };
    flag("brake", &SkyValues::isBraking, "the brake lights");
    flag("reverse", &SkyValues::isReverse, "the reverse lights");
    flag("indicate", &SkyValues::isIndicating, "the indicators blink");
    table.Add({"cablight",
               0,
               0,
               "  cablight          switch the cab's interior light\n",
               {},
               [](WorldRun& run, const StepTable::Arguments&) {
                   return WithSky(run, "cablight", [](SkyValues& s) {
                       // Flips whatever state the light is in, so the outcome depends on earlier
                       // steps and a second run undoes the first.
                       s.interiorLightOn = !s.interiorLightOn;
                       s.SetHeadLightValues();
                   });
               }});
    table.Add({"post",
               0,
               0,
               "  post              switch post-processing\n",
               {},
               [](WorldRun& run, const StepTable::Arguments&) {
                   // Passes the opposite of the current setting, so this too is a toggle with no
                   // way to ask for a fixed state.
                   return WithSky(run, "post", [](SkyValues& s) { s.SetPostProcess(!s.postProcessing); });
               }});
    table.Add({"drops", 1, 0, "  drops High|Low    the windscreen-drop quality\n",
               [](const StepTable::Arguments& a) {
                   return a[0] == "High" || a[0] == "Low" ? std::string() : "drops is High or Low";
               },
               [](WorldRun& run, const StepTable::Arguments& a) {
                   // The word goes to the sky exactly as typed. The check compares case too, so
                   // "high" is refused before it gets here.
                   return WithSky(run, "drops", [&](SkyValues& s) { s.SetRainDrops(a[0]); });
               }});
    table.Add({"reflection",
               0,
               0,
               "  reflection        switch the road's real-time reflection\n",
               {},
               [](WorldRun& run, const StepTable::Arguments&) {
                   // Another toggle: it reads the present setting and asks for the opposite.
                   return WithSky(run, "reflection",
                                  [](SkyValues& s) { s.SetRealTimeReflection(!s.realTimeReflection); });
               }});
    table.Add({"sky",
               0,
               0,
               "  sky               print the sky's state as name=value lines\n",
               {},
               [](WorldRun& run, const StepTable::Arguments&) {
                   // Does not use WithSky, because that would run a frame; printing twice in a row
                   // shows the same moment.
                   const Ref<SkyValues> sky = Sky();
                   if (!sky) return run.Fail("\"sky\": the game manager has no sky");
                   PrintState(run, *sky);
                   return true;
               }});
    table.Add({"trace", 1, 0,
               "  trace on|off      a line per weather draw, state change, pass, flash and thunder\n",
               [](const StepTable::Arguments& a) {
                   return a[0] == "on" || a[0] == "off" ? std::string() : "trace is on or off";
               },
               [](WorldRun& run, const StepTable::Arguments& a) {
                   // The sink holds a reference to the run and goes on printing to it during later
                   // steps, so the run must outlive it or the trace must be turned off first. An
                   // empty sink ends the trace. Neither choice runs a frame or prints a line of
                   // its own.
                   if (a[0] == "on")
                       Orvex::SkyTrace::SetSink([&run](const std::string& text) { run.Print(text); });
                   else
                       Orvex::SkyTrace::SetSink({});
                   return true;
               }});
}

/*
 * Lets a script inspect and disturb the roadside props of a running world. Each step is a table
 * row with its help text, an optional check that returns an error text for bad arguments, and an
 * action that returns false once it has called run.Fail. The reading steps look up components
 * afresh on every call and print a line per object, named by its scene path; the path that "signs"
 * prints is the form the sign step takes. The changing steps call the component directly, run a
 * frame with Tick and then print, so the next step meets a world that has already reacted.
 */
#include "RoadsideSteps.h"

#include <cstdio>

#include "StepChecks.h"
#include "StepTable.h"
#include "WorldRun.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "world/FireworkSpawner.h"
#include "world/GraffitiColorer.h"
#include "world/LightTriggerer.h"
#include "world/MarkerController.h"
#include "world/ObjectStepper.h"
#include "world/Rotator.h"
#include "world/Stepper.h"
#include "world/TrafficSign.h"
#include "world/Transformer.h"
#include "world/WorldBuilder.h"

namespace {

// Formats through a fixed buffer: 0.5 with two decimals gives "0.50". A text longer than 31
// characters is cut off by snprintf instead of running past the end.
std::string Fixed(float value, int decimals = 2) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, double(value));
    return text;
}

// Joins without spaces, so a vector stays a single word in a printed line: (1, 2.5, 0) becomes
// "1.00,2.50,0.00".
std::string Vec(Vector3 v) {
    return Fixed(v.x) + "," + Fixed(v.y) + "," + Fixed(v.z);
}

// "Root/Child/Object", the path GameObject::Find takes.
std::string PathOf(const Ref<Transform>& transform) {
    std::string path = transform->gameObject()->name();
    // Climbs from the object to its root and puts each parent's name in front, so the root ends up
    // first. An object without a parent keeps its bare name.
    for (Ref<Transform> parent = transform->parent(); parent; parent = parent->parent())
        path = parent->gameObject()->name() + "/" + path;
    return path;
}

// Inactive objects are included, so a switched-off prop still gets its line. No sorting is asked
// for, so nothing should depend on the order of the lines.
template <class T>
std::vector<Ref<T>> All() {
    return FindObjectsByType<T>(FindObjectsInactive::Include, FindObjectsSortMode::None);
}

// Reports the failure itself when the object or its sign component is not there. A caller that
// gets null just returns false and adds no second message.
Ref<Orvex::TrafficSign> SignAt(WorldRun& run, const std::string& path) {
    const Ref<GameObject> object = GameObject::Find(path);
    const Ref<Orvex::TrafficSign> sign = object ? object->GetComponent<Orvex::TrafficSign>() : nullptr;
    if (!sign) run.Fail("\"sign\": no traffic sign at " + path);
    return sign;
}

bool Signs(WorldRun& run) {
    int count = 0;
    for (const Ref<Orvex::TrafficSign>& sign : All<Orvex::TrafficSign>()) {
        const Ref<Physics::Rigidbody> body = sign->gameObject()->GetComponent<Physics::Rigidbody>();
        // "broken" is the starting value and stays for a sign without a rigidbody as well as for
        // one that says it is broken. Otherwise a kinematic body still stands, asleep or not, and
        // a body handed over to physics counts as fallen.
        std::string state = "broken";
        if (!sign->isBroken() && body)
            state = body->isKinematic() ? (body->IsSleeping() ? "standing asleep" : "standing") : "fallen";
        // r comes from a static function, so it is a value of the world and not of this sign,
        // while glow and lit are the sign's own.
        run.Print("sign " + PathOf(sign->transform()) + " glow=" + Fixed(sign->emissiveness, 3) +
                  " r=" + Fixed(Orvex::TrafficSign::ReflectionIntensity()) +
                  " lit=" + (sign->entered ? "1" : "0") + " body=" + state);
        ++count;
    }
    run.Print("signs=" + std::to_string(count));
    return true;
}

// A headlight beam that many metres in front of the sign, or the beam switched off.
bool Beam(WorldRun& run, const Ref<Orvex::TrafficSign>& sign, const std::string& metres) {
    const std::string name = "Beam " + PathOf(sign->transform());
    Ref<GameObject> beam = GameObject::Find(name);
    // Switching off deactivates the beam and runs a frame, but sends the sign no trigger call from
    // here. It succeeds even when no beam was found.
    if (metres == "off") {
        if (beam) beam->SetActive(false);
        run.Tick();
        run.Print("beam off");
        return true;
    }
    if (!beam) {
        beam = GameObject::Create(name);
        // The same handler also receives the vehicles that Hit creates; the tag is what marks this
        // collider as a headlight.
        beam->SetTag(Orvex::TrafficSign::HeadlightTag);
        beam->AddComponent<Physics::BoxCollider>()->SetIsTrigger(true);
    }
    beam->SetActive(true);
    // The distance runs along the sign's own forward axis: a sign at (10, 0, 100) facing +z with
    // METRES 50 puts the beam at (10, 0, 150). The text must have passed the step's check, because
    // std::stod throws on anything that is not a number.
    beam->transform()->SetPosition(sign->transform()->position() +
                                   sign->transform()->forward() * float(std::stod(metres)));
    // The trigger call is made by hand, so the contact does not depend on the two boxes
    // overlapping. It comes after the beam has been activated and placed, so the sign finds it at
    // its final distance.
    sign->OnTriggerEnter(beam->GetComponent<Physics::BoxCollider>());
    run.Tick();
    run.Print("beam at " + metres + " m");
    return true;
}

// Makes a tagged collider, reports it to the sign and destroys it again, so the vehicle serves a
// single contact. Any word but "player" gets the traffic tag; the step's check lets only "player"
// and "traffic" through.
bool Hit(WorldRun& run, const Ref<Orvex::TrafficSign>& sign, const std::string& who) {
    const Ref<GameObject> vehicle = GameObject::Create("Hitting " + who);
    vehicle->SetTag(who == "player" ? "Player" : Orvex::TrafficSign::DefaultTrafficVehicleTag);
    sign->OnTriggerEnter(vehicle->AddComponent<Physics::BoxCollider>());
    GameObject::Destroy(vehicle);
    run.Tick();
    run.Print("hit by " + who);
    return true;
}

// Only reads and prints, without running a frame, so the values are those left by the step before.
// It succeeds even in a scene with none of these props.
bool Props(WorldRun& run) {
    // A scene without a world builder also prints night=0, unlike the night step, which fails
    // there.
    const Ref<Orvex::WorldBuilder> builder = Orvex::WorldBuilder::Instance();
    run.Print(std::string("night=") + (builder && builder->enableNightMode ? "1" : "0"));
    for (const Ref<Orvex::LightTriggerer>& lamp : All<Orvex::LightTriggerer>())
        run.Print("lamp " + PathOf(lamp->transform()) + " colour=" + lamp->selectedColor +
                  " lit=" + (lamp->container && lamp->container->activeInHierarchy() ? "1" : "0") +
                  " alwaysOn=" + (lamp->alwaysOn ? "1" : "0") +
                  " sets=" + std::to_string(lamp->colors.size()));
    // The colour is read from the renderer's property block, not from its material. HasProperty
    // separates a colour that was set from one that never was, which prints as "-".
    for (const Ref<Orvex::GraffitiColorer>& graffiti : All<Orvex::GraffitiColorer>()) {
        const Ref<Renderer> renderer = graffiti->gameObject()->GetComponent<Renderer>();
        MaterialPropertyBlock block;
        if (renderer) renderer->GetPropertyBlock(block);
        const Color c = block.GetColor("_Graffiti_Color");
        run.Print("graffiti " + PathOf(graffiti->transform()) +
                  (block.HasProperty("_Graffiti_Color")
                       ? " colour=" + Fixed(c.r) + "," + Fixed(c.g) + "," + Fixed(c.b) + "," + Fixed(c.a)
                       : std::string(" colour=-")));
    }
    // The cylinder flag is the object's own switch, whatever its parents are, whereas a lamp above
    // counts as lit only if its container's parents are active too.
    for (const Ref<Orvex::MarkerController>& marker : All<Orvex::MarkerController>())
        run.Print(
            "marker " + PathOf(marker->transform()) + " d=" + Fixed(marker->distanceBetweenPlayer) +
            " cylinder=" + (marker->cylinder && marker->cylinder->gameObject()->activeSelf() ? "1" : "0") +
            " sprite=" +
            (marker->spriteRenderer ? Fixed(marker->spriteRenderer->transform()->localScale().x, 3) : "-"));
    for (const Ref<Orvex::ObjectStepper>& stepper : All<Orvex::ObjectStepper>())
        run.Print("stepper " + PathOf(stepper->transform()) +
                  " steps=" + std::to_string(stepper->steps.Count()) +
                  " running=" + std::to_string(stepper->runningSteps()));
    // Prints the same label as the loop above, so the two stepper types can be told apart only by
    // path.
    for (const Ref<Orvex::Stepper>& stepper : All<Orvex::Stepper>())
        run.Print("stepper " + PathOf(stepper->transform()) +
                  " steps=" + std::to_string(stepper->steps.Count()) +
                  " running=" + std::to_string(stepper->runningSteps()));
    for (const Ref<Orvex::Rotator>& rotator : All<Orvex::Rotator>())
        run.Print("rotator " + PathOf(rotator->transform()) +
                  " angles=" + Vec(rotator->transform()->localEulerAngles()));
    // Gives a line per renderer entry, under the renderer's path and not the transformer's.
    // Entries without a renderer are passed over.
    for (const Ref<Orvex::Transformer>& transformer : All<Orvex::Transformer>())
        for (const Orvex::Transformer::TransformerData& entry : transformer->renderers)
            if (entry.renderer)
                run.Print("transformer " + PathOf(entry.renderer->transform()) +
                          " position=" + Vec(entry.renderer->transform()->localPosition()) +
                          " scale=" + Vec(entry.renderer->transform()->localScale()));
    for (const Ref<Orvex::FireworkSpawner>& firework : All<Orvex::FireworkSpawner>()) {
        const Ref<ParticleSystem> particles = firework->gameObject()->GetComponent<ParticleSystem>();
        run.Print("firework " + PathOf(firework->transform()) + " rate=" +
                  (particles ? Fixed(particles->emission.rateOverTime.constant) : std::string("-")));
    }
    return true;
}

}  // namespace

void AddRoadsideSteps(StepTable& table) {
    table.Add({"signs",
               0,
               0,
               "  signs             each traffic sign: path, glow, r, beam on it and body state\n",
               {},
               [](WorldRun& run, const StepTable::Arguments&) { return Signs(run); }});
    table.Add({"sign", 3, 0,
               "  sign PATH beam METRES|off  a headlight beam that far in front of the sign, or off\n"
               "  sign PATH hit player|traffic  a vehicle touches the sign\n",
               [](const StepTable::Arguments& arguments) -> std::string {
                   // The second word decides how the third is judged, and an empty string means
                   // the arguments are good. "beam off" passes without a number check, while "beam
                   // 1200" is refused because METRES ends at 1000.
                   if (arguments[1] == "beam")
                       return arguments[2] == "off" ? std::string()
                                                    : StepChecks::Real(arguments, 2, "METRES", 0.0, 1000.0);
                   if (arguments[1] == "hit")
                       return arguments[2] == "player" || arguments[2] == "traffic"
                                  ? std::string()
                                  : "hit is player or traffic";
                   return "sign PATH beam METRES|off or sign PATH hit player|traffic";
               },
               [](WorldRun& run, const StepTable::Arguments& arguments) {
                   // The check sees only the text, so whether the sign exists can be decided only
                   // here, against the loaded scene.
                   const Ref<Orvex::TrafficSign> sign = SignAt(run, arguments[0]);
                   if (!sign) return false;
                   // Anything but "beam" can be taken as a hit, since the check has already
                   // refused other words.
                   return arguments[1] == "beam" ? Beam(run, sign, arguments[2])
                                                 : Hit(run, sign, arguments[2]);
               }});
    table.Add({"props",
               0,
               0,
               "  props             lamps, graffiti colours, markers, steppers, rotator angles,\n"
               "                    transformer poses and firework rates\n",
               {},
               [](WorldRun& run, const StepTable::Arguments&) { return Props(run); }});
    table.Add({"night", 1, 0, "  night 0|1         the world's night mode\n",
               [](const StepTable::Arguments& arguments) {
                   return arguments[0] == "0" || arguments[0] == "1" ? std::string() : "night is 0 or 1";
               },
               [](WorldRun& run, const StepTable::Arguments& arguments) {
                   const Ref<Orvex::WorldBuilder> builder = Orvex::WorldBuilder::Instance();
                   if (!builder) return run.Fail("\"night\": there is no world builder in this scene");
                   // The check admits just "0" and "1", so comparing with "1" covers both cases.
                   // The frame that follows lets the props react before the next step reads them.
                   builder->SetEnableNightMode(arguments[0] == "1");
                   run.Tick();
                   run.Print("night=" + arguments[0]);
                   return true;
               }});
}

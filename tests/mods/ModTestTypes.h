/*
 * Declares small data types and one function that describes them to a type registry, so tests can
 * find the types and their members by name. Hauler holds a Load by value, which gives a nested
 * record to reach through a component. A test has to run RegisterModTestTypes on its registry
 * before it relies on any of these names.
 */
#pragma once
// Small component and record types registered for the converter and dictionary tests.
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/ReflectionSceneTypes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvex::ModTests {

// The values have gaps, so a value is not a position in the list: 3 is Drive, while 1 matches no
// enumerator.
enum class Gear { Park = 0, Drive = 3, Reverse = 7 };

struct Load {
    float weight = 0.0f;
    Vector3 centre;
    Ref<GameObject> anchor;
};

// A component with one member of every kind the converters handle.
class Hauler : public Behaviour {
public:
    Color paint;
    Vector3 offset;
    Vector2 uv;
    Quaternion tilt;
    Vector4 plain;
    float weight = 0.0f;
    std::string label;
    Gear gear = Gear::Park;
    Ref<GameObject> target;
    Ref<Hauler> self;
    Ref<Behaviour> other;
    Ref<Object> screen;
    std::vector<Ref<GameObject>> stops;
    std::vector<Vector3> path;
    std::map<std::string, std::string> names;
    std::map<std::string, Ref<GameObject>> depots;
    Load load;
    // Registered without Allow::Mods although Hauler itself has it, so a refusal here concerns the
    // field and not the type.
    int secret = 0;  // not writable from mod files
};

// A component type that is never configured for export.
class Trailer : public Behaviour {};

// Stands in for the render library's render textures: a named engine object.
class FakeRenderTexture : public Object {};

inline void RegisterModTestTypes(TypeRegistry& registry) {
    // The scene types come first because the registrations below build on them, for instance
    // Behaviour as a base and GameObject inside Ref.
    registry.Use(RegisterSceneTypes);
    registry.Enum<Gear>("Orvex.ModTests.Gear")
        .Value("Park", Gear::Park)
        .Value("Drive", Gear::Drive)
        .Value("Reverse", Gear::Reverse);
    // Permission is given at two levels, on each field and, by the last call, on the type as a
    // whole.
    registry.Class<Load>("Orvex.ModTests.Load")
        .Field("weight", &Load::weight, Allow::Mods)
        .Field("centre", &Load::centre, Allow::Mods)
        .Field("anchor", &Load::anchor, Allow::Mods)
        .Allow(Allow::Mods);
    registry.Class<Hauler>("Orvex.ModTests.Hauler")
        .Base<Behaviour>()
        .Field("paint", &Hauler::paint, Allow::Mods)
        .Field("offset", &Hauler::offset, Allow::Mods)
        .Field("uv", &Hauler::uv, Allow::Mods)
        .Field("tilt", &Hauler::tilt, Allow::Mods)
        .Field("plain", &Hauler::plain, Allow::Mods)
        .Field("weight", &Hauler::weight, Allow::Mods)
        .Field("label", &Hauler::label, Allow::Mods)
        .Field("gear", &Hauler::gear, Allow::Mods)
        .Field("target", &Hauler::target, Allow::Mods)
        .Field("self", &Hauler::self, Allow::Mods)
        .Field("other", &Hauler::other, Allow::Mods)
        .Field("screen", &Hauler::screen, Allow::Mods)
        .Field("stops", &Hauler::stops, Allow::Mods)
        .Field("path", &Hauler::path, Allow::Mods)
        .Field("names", &Hauler::names, Allow::Mods)
        .Field("depots", &Hauler::depots, Allow::Mods)
        .Field("load", &Hauler::load, Allow::Mods)
        .Field("secret", &Hauler::secret)
        .Allow(Allow::Mods);
    registry.Class<Trailer>("Orvex.ModTests.Trailer").Base<Behaviour>();
    // Registered under the bare name, without the Orvex.ModTests prefix used above, so a lookup of
    // "RenderTexture" finds this class.
    registry.Class<FakeRenderTexture>("RenderTexture");
}

}  // namespace Orvex::ModTests

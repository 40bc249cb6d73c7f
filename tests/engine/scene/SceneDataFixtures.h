#pragma once
// Small components for the scene data and Instantiate tests: a lamp with values, references, a
// listener list and a record of what it saw in its lifecycle.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/ReflectionSceneTypes.h"

#include <string>
#include <vector>

namespace SceneDataFixtures {

inline std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

class Lamp : public Behaviour {
public:
    float brightness = 1;
    Ref<GameObject> target;
    Ref<Lamp> partner;
    Event<> onLit;
    Event<int> onLevel;

    void Light() { Trace().push_back("Light " + name()); }
    void SetLevel(int value) { Trace().push_back("SetLevel " + name() + " " + std::to_string(value)); }

    void Awake() override {
        Trace().push_back("Awake " + name() + " brightness=" + std::to_string(int(brightness)) +
                          " partner=" + (partner ? partner->name() : std::string("none")) +
                          " target=" + (target ? target->name() : std::string("none")));
    }
    void OnEnable() override { Trace().push_back("OnEnable " + name()); }
};

// A component that keeps a table in a stored list through the store hooks.
class Counter : public Behaviour {
public:
    std::vector<int> stored;
    int total = 0;
    int afterLoads = 0;
    void OnBeforeStore() { stored = {total}; }
    void OnAfterLoad() {
        ++afterLoads;
        total = stored.empty() ? 0 : stored.front();
    }
};

inline void RegisterFixtureTypes(TypeRegistry& registry) {
    registry.Class<Lamp>("Test.Lamp")
        .Base<Behaviour>()
        .Field("brightness", &Lamp::brightness)
        .Field("target", &Lamp::target)
        .Field("partner", &Lamp::partner)
        .Field("onLit", &Lamp::onLit)
        .Field("onLevel", &Lamp::onLevel)
        .Method("Light", &Lamp::Light)
        .Method("SetLevel", &Lamp::SetLevel);
    registry.Class<Counter>("Test.Counter").Base<Behaviour>().Field("stored", &Counter::stored);
}

inline void UseFixtureTypes() {
    TypeRegistry::Global().Use(RegisterSceneTypes);
    TypeRegistry::Global().Use(RegisterFixtureTypes);
}

}  // namespace SceneDataFixtures

#pragma once
#include <string>

#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class GameObject;

namespace Orvex {

// One map button of the new-game window; slot i stands for the chunk theme of value i.
class GameCreationMapSlot : public Behaviour {
public:
    std::string mapName;        // the map's title in the scene; the code does not read it
    Ref<GameObject> indicator;  // shown while this map is selected

    static void Reflect(TypeBuilder<GameCreationMapSlot>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

}  // namespace Orvex

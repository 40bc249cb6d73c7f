#pragma once
#include <string_view>

#include "engine/scene/Behaviour.h"
#include "game/Player.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// Holds the scene's player profile; found on first use among all objects, inactive ones included.
class PlayerManager : public Behaviour {
public:
    Ref<Player> player;

    static Ref<PlayerManager> Instance();
    Ref<Player> GetPlayer() const { return player; }
    // One copy of the catalogue card with the id; an unknown id changes nothing (logged).
    void AddCardToCurrentPlayer(std::string_view cardID);

    static void Reflect(TypeBuilder<PlayerManager>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

}  // namespace Orvex

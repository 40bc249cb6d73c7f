#pragma once
#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class Button;
class Image;
class Text;
class Texture2D;

namespace Orvex {

// One row of the new-game window's player list inside a run: the player's name, ready mark,
// avatar and the manager mark.
class MultiplayerPlayerData : public Behaviour {
public:
    Ref<Text> playerNameText;
    Ref<Image> playerReadyIcon;
    Ref<Image> playerAvatarIcon;
    Ref<Image> playerManagerIcon;
    Color playerUnreadyColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    Color playerReadyColor = Color::white;
    Ref<Button> playerButton;  // not used by the code
    std::string playerName;
    Ref<Texture2D> playerIcon;
    bool playerReady = false;
    bool playerManager = false;

    // Shows the name, the ready colour, the avatar (a sprite of the whole picture, pivot at its
    // centre) and the manager mark.
    void UpdateValues();

    static void Reflect(TypeBuilder<MultiplayerPlayerData>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

}  // namespace Orvex

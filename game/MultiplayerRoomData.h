#pragma once
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "game/Enums.h"

template <class T>
class TypeBuilder;
class Button;
class CanvasGroup;
class Image;
class InputField;
class RectTransform;
class Text;

namespace Orvex {

class AniMate;

// One row of the room lobby: a listed room's id, public or private mark, option icons and player
// count, with the sliding panel that holds its password field and enter button.
class MultiplayerRoomData : public Behaviour {
public:
    static constexpr float SlideSeconds = 0.2f;

    Ref<Text> roomIDText;
    Ref<Image> roomVisibilityIcon;
    Color roomPublicColor = Color::white;
    Color roomPrivateColor = Color::white;
    Ref<Image> roomTimeIcon;
    Ref<Image> roomWeatherIcon;
    Ref<Image> roomMapIcon;
    Ref<Text> roomPlayerCountText;
    Ref<Button> roomButton;
    Ref<CanvasGroup> passwordCanvasGroup;
    Ref<InputField> passwordInput;
    Ref<Button> enterButton;
    Ref<RectTransform> views;
    float moveAmount = 128.0f;
    bool lockedRoom = false;
    std::string roomID;
    Enums::Time roomTime = Enums::Time::Realistic;
    Enums::Weather roomWeather = Enums::Weather::Realistic;
    Enums::ChunkTheme roomTheme = Enums::ChunkTheme::None;
    int roomDuration = 2;
    int roomPlayerCount = 0;
    int maxRoomPlayerCount = 0;
    bool enterMenuActivated = false;
    std::shared_ptr<AniMate> enterMenuAnimation;
    float startPosition = 0.0f;
    float endPosition = 0.0f;

    // Shows the row's values: id, visibility colour, the lobby's icons for its options, "{0}/{1}".
    void UpdateValues();
    // Without reset toggles the enter panel; with reset closes an open one and leaves a closed one.
    void ShowEnterMenu(bool forceReset);

    static void Reflect(TypeBuilder<MultiplayerRoomData>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

}  // namespace Orvex

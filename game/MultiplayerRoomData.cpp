/*
 * Shows one listed room and slides its enter panel in and out. UpdateValues pushes the row's
 * values into its widgets and borrows the option icons from the lobby, so the lobby fills the
 * values first and then calls it. ShowEnterMenu keeps the open or closed state in
 * enterMenuActivated and holds the running slide, so that the next call can stop it.
 */
#include "game/MultiplayerRoomData.h"

#include "engine/core/Invariant.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "foundation/AniMate.h"
#include "foundation/AniMates.h"
#include "game/MultiplayerRoomSelection.h"

namespace Orvex {

namespace {

// The first pair with the key wins. No match gives an empty reference, which ShowIcon takes as
// "leave the image alone".
template <class K>
Ref<Sprite> IconOf(const std::vector<MultiplayerRoomSelection::SpritePair<K>>& list, K key) {
    for (const auto& pair : list)
        if (pair.key == key) return pair.value;
    return {};
}

void ShowIcon(const Ref<Image>& image, const Ref<Sprite>& sprite) {
    if (image && sprite) image->sprite = sprite;  // a value without a pair keeps the icon shown
}

}  // namespace

void MultiplayerRoomData::UpdateValues() {
    if (roomIDText) roomIDText->SetText(roomID);
    if (roomVisibilityIcon) roomVisibilityIcon->color = lockedRoom ? roomPrivateColor : roomPublicColor;
    // The icon tables belong to the lobby, so with no lobby in the scene the three option icons
    // stay as they are while the id, colour and count still update.
    if (const Ref<MultiplayerRoomSelection> lobby = MultiplayerRoomSelection::Instance()) {
        ShowIcon(roomTimeIcon, IconOf(lobby->timeIconsList, roomTime));
        ShowIcon(roomWeatherIcon, IconOf(lobby->weatherIconsList, roomWeather));
        ShowIcon(roomMapIcon, IconOf(lobby->themeIconsList, roomTheme));
    }
    if (roomPlayerCountText)
        roomPlayerCountText->SetText(Invariant::Format("{0}/{1}", roomPlayerCount, maxRoomPlayerCount));
}

void MultiplayerRoomData::ShowEnterMenu(bool forceReset) {
    // A reset on a closed panel ends here, before the toggle below could open it. Past this point
    // a reset and a plain toggle do the same.
    if (forceReset && !enterMenuActivated) return;
    // With the default moveAmount of 128, opening runs from 0 to 128 and closing from 128 to 0.
    // The ends are fixed, so a call during a slide starts from the full end and not from where the
    // panel stands.
    startPosition = enterMenuActivated ? moveAmount : 0.0f;
    endPosition = enterMenuActivated ? 0.0f : moveAmount;
    enterMenuActivated = !enterMenuActivated;
    if (enterMenuAnimation) enterMenuAnimation->Stop();
    // The state has already flipped here, so it stays in step with the calls even on a row without
    // a panel.
    if (!views) return;
    enterMenuAnimation =
        AniMates::AnchoredMoveY(views, startPosition, endPosition, SlideSeconds, 0.0f, false);
    // This easing runs slightly past the end position before it settles there.
    enterMenuAnimation->SetEase(Utils::Easings::EaseOutBack);
    enterMenuAnimation->Start();
}

void MultiplayerRoomData::Reflect(TypeBuilder<MultiplayerRoomData>& type) {
    type.Base<Behaviour>()
        .Field("roomIDText", &MultiplayerRoomData::roomIDText)
        .Field("roomVisibilityIcon", &MultiplayerRoomData::roomVisibilityIcon)
        .Field("roomPublicColor", &MultiplayerRoomData::roomPublicColor)
        .Field("roomPrivateColor", &MultiplayerRoomData::roomPrivateColor)
        .Field("roomTimeIcon", &MultiplayerRoomData::roomTimeIcon)
        .Field("roomWeatherIcon", &MultiplayerRoomData::roomWeatherIcon)
        .Field("roomMapIcon", &MultiplayerRoomData::roomMapIcon)
        .Field("roomPlayerCountText", &MultiplayerRoomData::roomPlayerCountText)
        .Field("roomButton", &MultiplayerRoomData::roomButton)
        .Field("passwordCanvasGroup", &MultiplayerRoomData::passwordCanvasGroup)
        .Field("passwordInput", &MultiplayerRoomData::passwordInput)
        .Field("enterButton", &MultiplayerRoomData::enterButton)
        .Field("views", &MultiplayerRoomData::views)
        .Field("moveAmount", &MultiplayerRoomData::moveAmount)
        .Method("UpdateValues", &MultiplayerRoomData::UpdateValues)
        .Method("ShowEnterMenu", &MultiplayerRoomData::ShowEnterMenu);
}

}  // namespace Orvex

/*
 * Copies a player's values into the widgets of one list row. Changing a value shows nothing by
 * itself: the owner of the row sets the values first and then calls UpdateValues. Each widget is
 * optional, and a missing one is skipped.
 */
#include "game/MultiplayerPlayerData.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Orvex {

void MultiplayerPlayerData::UpdateValues() {
    if (playerNameText) playerNameText->SetText(playerName);
    if (playerReadyIcon) playerReadyIcon->color = playerReady ? playerReadyColor : playerUnreadyColor;
    // Without a picture the avatar keeps the sprite it had. A 128 by 64 picture gives the
    // rectangle 0, 0, 128, 64. Each call with a picture creates a new sprite, even if the picture
    // is unchanged.
    if (playerIcon && playerAvatarIcon)
        playerAvatarIcon->sprite = Sprite::Create(playerIcon,
                                                  Rect(0.0f, 0.0f, static_cast<float>(playerIcon->width()),
                                                       static_cast<float>(playerIcon->height())),
                                                  Vector2(0.5f, 0.5f));
    if (playerManagerIcon) playerManagerIcon->gameObject()->SetActive(playerManager);
}

// The player's own values, such as playerName and playerReady, aren't registered here, unlike the
// widgets and colours.
void MultiplayerPlayerData::Reflect(TypeBuilder<MultiplayerPlayerData>& type) {
    type.Base<Behaviour>()
        .Field("playerNameText", &MultiplayerPlayerData::playerNameText)
        .Field("playerReadyIcon", &MultiplayerPlayerData::playerReadyIcon)
        .Field("playerAvatarIcon", &MultiplayerPlayerData::playerAvatarIcon)
        .Field("playerManagerIcon", &MultiplayerPlayerData::playerManagerIcon)
        .Field("playerUnreadyColor", &MultiplayerPlayerData::playerUnreadyColor)
        .Field("playerReadyColor", &MultiplayerPlayerData::playerReadyColor)
        .Field("playerButton", &MultiplayerPlayerData::playerButton)
        .Method("UpdateValues", &MultiplayerPlayerData::UpdateValues);
}

}  // namespace Orvex

// Building the wheel: its slices from the template slice and the reward labels.
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "garage/RewardSprite.h"
#include "garage/SpinWheelSystem.h"

namespace Orvex {

namespace {
constexpr const char* Tag = "SpinWheelSystem";

// A null graphic, or one without a rect transform, is left alone, so callers can pass optional
// references.
void SetSquare(const Ref<Graphic>& graphic, float side) {
    if (const Ref<RectTransform> rect = graphic ? graphic->rectTransform() : Ref<RectTransform>())
        rect->SetSizeDelta({side, side});
}
}  // namespace

// Fills the table of cumulative angles, then clones the template slice around the circle. It has
// to run before CreateSpinWheelRewards, which destroys that template. Rewards of 90, 90 and 180
// degrees give the table 0, 90, 180, 360.
void SpinWheelSystem::CreateSpinWheel() {
    rotationOffset = Quaternion::Euler(0.0f, 0.0f, -90.0f);
    spinWheelAngleRange.assign(1, 0);
    spinWheelSumAngle = 0;
    for (const SpinWheelReward& reward : spinWheelRewards) {
        spinWheelSumAngle += reward.angle;
        spinWheelAngleRange.push_back(spinWheelSumAngle);
    }
    sumAngle = spinWheelSumAngle;
    // A wrong sum ends the build before any slice is made, though the table and sumAngle already
    // hold the new values.
    if (spinWheelSumAngle != 360) {
        Log::Info(Tag, "Sum Angle = {0}", spinWheelSumAngle);
        Log::Error(Tag, "Sum of the angles must be 360!");
        return;
    }
    if (!spinWheelPiece || spinWheelPieceAngle <= 0) return;
    const Ref<GameObject> piece = spinWheelPiece->gameObject();
    const Ref<Transform> parent = piece->transform()->parent();
    const Vector3 position = piece->transform()->position();
    const Quaternion step = Quaternion::Euler(0.0f, 0.0f, -float(rotationAngleForCreateSpinWheel));
    for (SpinWheelReward& reward : spinWheelRewards) {
        reward.effectPieces.clear();
        // Integer division: a reward of 90 degrees with pieces of 10 gets 9 slices, and a
        // remainder gets none. The turn per slice comes from rotationAngleForCreateSpinWheel,
        // which has to equal the piece angle for the slices to close the circle.
        for (int k = 1; k <= reward.angle / spinWheelPieceAngle; ++k) {
            const Ref<GameObject> slice = Instantiate(piece, position, rotationOffset, parent);
            // The effect copy is a child of its slice in the same pose, so it turns with the
            // slice.
            const Ref<GameObject> effect = Instantiate(piece, position, rotationOffset, slice->transform());
            // The offset runs on across rewards, so the next reward's slices start where these
            // end.
            rotationOffset = rotationOffset * step;
            if (const auto image = slice->GetComponent<Image>()) image->color = reward.pieceColor;
            effect->SetName("EffectPiece");
            const Ref<Image> effectImage = effect->GetComponent<Image>();
            if (effectImage) effectImage->color = spinWheelPieceEffectColor;
            effect->SetActive(false);
            // An effect without an Image is kept as a null entry, which the loops over
            // effectPieces test for.
            reward.effectPieces.push_back(effectImage);
        }
    }
}

void SpinWheelSystem::CreateSpinWheelRewards() {
    rotationOffset = Quaternion::identity;
    // The wheel's size is twice the template's height, and the icon and text sizes follow from it.
    // A height of 200 gives a wheel of 400, and a divisor of 8 then gives icons of 50.
    const float sliceHeight = spinWheelPiece ? spinWheelPiece->rectTransform()->rect().height : 0.0f;
    spinWheelSize = 2.0f * sliceHeight;
    const float iconDivisor = float(iconSizeReferenceDividingValue);
    iconSize = iconDivisor != 0.0f ? spinWheelSize / iconDivisor : 0.0f;
    SetSquare(referenceSpinWheelIcon, iconSize);
    if (referenceSpinWheelName) {
        referenceSpinWheelName->rectTransform()->SetSizeDelta({sliceHeight, sliceHeight * 0.25f});
        if (nameSizeReferenceDividingValue != 0)
            referenceSpinWheelName->resizeTextMaxSize =
                int(spinWheelSize / float(nameSizeReferenceDividingValue));
        referenceSpinWheelName->font = rewardNameFont;
        referenceSpinWheelName->color = rewardNameColor;
    }
    if (spinWheelReward) {
        const Ref<Transform> parent = spinWheelReward->transform()->parent();
        const Vector3 position = spinWheelReward->transform()->position();
        for (int i = 0; i < int(spinWheelRewards.size()); ++i) {
            const SpinWheelReward& reward = spinWheelRewards[std::size_t(i)];
            // Label i turns to the middle of its slice (integer halves of the angles).
            oneRewardAngle =
                i == 0 ? reward.angle / 2 : spinWheelRewards[std::size_t(i - 1)].angle / 2 + reward.angle / 2;
            // The turns add up: angles of 90, 90 and 180 turn by 45, 90 and 135, which puts the
            // labels at 45, 135 and 270 degrees.
            rotationOffset = rotationOffset * Quaternion::Euler(0.0f, 0.0f, -float(oneRewardAngle));
            const Ref<GameObject> label = Instantiate(spinWheelReward, position, rotationOffset, parent);
            if (const auto image = label->GetComponentInChildren<Image>(true)) {
                image->sprite = RewardSprite::Of(reward.icon);
                // With a wheel of 400, a reference size of 320, a divisor of 8 and an angle of 30,
                // the icon of 50 exceeds 30 and becomes 80 * 8 / 320 + 30 = 32.
                if (iconSize > float(reward.angle) && referenceSpinWheelSize != 0)
                    SetSquare(image, (spinWheelSize - float(referenceSpinWheelSize)) * iconDivisor /
                                             float(referenceSpinWheelSize) +
                                         float(reward.angle));
            }
            if (const auto text = label->GetComponentInChildren<Text>(true)) {
                text->SetText(reward.name);
                if (reward.angle < nameSizeReferenceForUnderFortyAngle &&
                    nameSizeReferenceForUnderFortyAngleDividingValue != 0) {
                    // Narrow slices get smaller names in whole steps. With a limit of 40, an angle
                    // of 25 and a divisor of 5 there are 3 steps; at a rate of 10 a size of 40
                    // drops by 12 to 28.
                    const int steps = (nameSizeReferenceForUnderFortyAngle - reward.angle) /
                                      nameSizeReferenceForUnderFortyAngleDividingValue;
                    const float size = float(text->resizeTextMaxSize);
                    text->resizeTextMaxSize =
                        int(size - size * float(nameSizeShrinkRate) / 100.0f * float(steps));
                }
                // Written by index without growing the list, so it must already have a slot for
                // each reward.
                spinWheelRewardNames[std::size_t(i)] = text;
            }
        }
        Object::Destroy(spinWheelReward);
    }
    if (spinWheelPiece) Object::Destroy(spinWheelPiece->gameObject());
}

}  // namespace Orvex

/*
 * Fades a full-screen cover through one replaceable animation and builds the phone rotation on top
 * of it. RotatePhone poses the pictures and fades the cover in, the end of that fade starts
 * BeginRotatePhone, and the end of the turn fades the cover out and restores the normal loading
 * screen. Every stage starts from the completion callback of the one before, so a fade requested
 * in between breaks the chain.
 */
#include "game/TransitionController.h"

#include "engine/core/Color32.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "foundation/AniMate.h"
#include "foundation/AniMates.h"

namespace Orvex {

namespace {

constexpr float RotateSeconds = 0.5f;
constexpr float RotateDelay = 0.5f;
const Color32 Opaque(255, 255, 255, 255);
// Zero alpha hides a picture while its object stays active, which lets AniColor blend it in.
const Color32 Clear(0, 0, 0, 0);

void Show(const Ref<Image>& image, bool shown) {
    if (image) image->gameObject()->SetActive(shown);
}
void Place(const Ref<Image>& image, float zDegrees, Color32 colour) {
    if (!image) return;
    image->transform()->SetLocalEulerAngles(Vector3(0.0f, 0.0f, zDegrees));
    image->color = colour;
}

}  // namespace

void TransitionController::Fade(bool state, float delay, std::function<void()> callback) {
    if (_fadeAniMate) {
        _fadeAniMate->Dispose();  // its callbacks go with it
        _fadeAniMate.reset();
    }
    if (!fadeGroup) {
        // Nothing to fade: the fade is over at once, so a caller waiting to load a scene still does.
        Log::Error("TransitionController", "{0}: no fade cover set", name());
        if (callback) callback();
        return;
    }
    // The start alpha is fixed at 0 or 1 and not read from the cover, so a fade that replaces a
    // half-finished one jumps to its own start.
    auto fade = AniMates::CanvasGroupFade(fadeGroup, state ? 0.0f : 1.0f, state ? 1.0f : 0.0f, fadeSeconds,
                                          delay, false);
    if (callback) fade->OnComplete += std::move(callback);
    _fadeAniMate = fade;
    // Started last, once the callback is attached and the fade is stored for the next call to
    // dispose.
    fade->Start();
}

void TransitionController::RotatePhone(bool toLandscape, std::function<void()> callback) {
    Log::Info("TransitionController", "PHONE ROTATE");
    // Start poses: towards landscape the portrait picture is upright and opaque and the landscape
    // one is at -90 degrees and clear. The other way, portrait is at 90 and clear, and landscape
    // is at 0 and opaque.
    Place(phonePortrait, toLandscape ? 0.0f : 90.0f, toLandscape ? Opaque : Clear);
    Show(phonePortrait, true);
    Place(phoneLandscape, toLandscape ? -90.0f : 0.0f, toLandscape ? Clear : Opaque);
    Show(phoneLandscape, true);
    Show(icon, false);
    if (loadingText) loadingText->SetActive(false);
    const Ref<TransitionController> self(this);
    // The callback runs with the screen covered, so an orientation switch made there stays hidden.
    // `self` is tested afterwards because the controller may be gone by then.
    Fade(true, 0.0f, [self, toLandscape, callback] {
        if (callback) callback();
        if (self) self->BeginRotatePhone(toLandscape);
    });
}

void TransitionController::BeginRotatePhone(bool toLandscape) {
    const Ref<TransitionController> self(this);
    if (phonePortrait) {
        // Both pictures turn by the same 90 degrees at the same time while their colours cross, so
        // they look like one phone. The portrait turn also drives what follows.
        auto turn = AniMates::AniRotateZ(phonePortrait->transform(), toLandscape ? 0.0f : 90.0f,
                                         toLandscape ? 90.0f : 0.0f, RotateSeconds, RotateDelay, false);
        turn->SetEase(Utils::Easings::EaseOutBack);
        turn->OnComplete += [self] {
            if (self)
                self->Fade(false, 1.0f, [self] {
                    if (self) self->RestoreLoadingScreen();
                });
        };
        turn->Start();
        AniMates::AniColor(phonePortrait, toLandscape ? Opaque : Clear, toLandscape ? Clear : Opaque,
                           RotateSeconds, RotateDelay)
            ->SetEase(Utils::Easings::EaseOutBack);
    } else {
        // Without a portrait picture there is no turn to wait for, so the wait is added up
        // instead: 0.5 + 0.5 + 1 = 2 s, the same moment as in the branch above.
        Fade(false, RotateSeconds + RotateDelay + 1.0f, [self] {
            if (self) self->RestoreLoadingScreen();
        });
    }
    if (phoneLandscape) {
        AniMates::AniRotateZ(phoneLandscape->transform(), toLandscape ? -90.0f : 0.0f,
                             toLandscape ? 0.0f : -90.0f, RotateSeconds, RotateDelay)
            ->SetEase(Utils::Easings::EaseOutBack);
        AniMates::AniColor(phoneLandscape, toLandscape ? Clear : Opaque, toLandscape ? Opaque : Clear,
                           RotateSeconds, RotateDelay)
            ->SetEase(Utils::Easings::EaseOutBack);
    }
}

// Called when the reveal has ended, so the swap back from phone pictures to icon and text is not
// seen.
void TransitionController::RestoreLoadingScreen() {
    Show(icon, true);
    if (loadingText) loadingText->SetActive(true);
    Show(phonePortrait, false);
    Show(phoneLandscape, false);
}

void TransitionController::Reflect(TypeBuilder<TransitionController>& type) {
    type.Base<Behaviour>()
        .Field("fadeGroup", &TransitionController::fadeGroup)
        .Field("fadeSeconds", &TransitionController::fadeSeconds)
        .Field("phoneLandscape", &TransitionController::phoneLandscape)
        .Field("phonePortrait", &TransitionController::phonePortrait)
        .Field("loadingText", &TransitionController::loadingText)
        .Field("icon", &TransitionController::icon);
}

}  // namespace Orvex

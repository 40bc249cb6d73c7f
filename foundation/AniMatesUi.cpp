// Factories of AniMates that write user-interface state: graphic colours, alpha groups and
// rectangle anchored positions and offsets.
#include "foundation/AniMates.h"

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Invariant.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace Orvex {

namespace {

// Each 8-bit channel interpolated in floating point and cut toward zero, as a 0..1 colour.
Color BlendChannels(Color32 start, Color32 end, float p) {
    // The difference is taken as a signed int, so falling channels work too. From 10 to 21 at
    // progress 0.5 the sum is 15.5, cut to 15, and 15 / 255 is about 0.059. The progress must lie
    // in 0..1, or a channel could leave the 0..255 range; both callers clamp it first.
    const auto channel = [p](std::uint8_t s, std::uint8_t e) {
        const int value = int(float(s) + float(int(e) - int(s)) * p);
        return float(value) / 255.0f;
    };
    return {channel(start.r, end.r), channel(start.g, end.g), channel(start.b, end.b),
            channel(start.a, end.a)};
}

// State of the getter version of AniColor, held through a shared pointer by its step and its start
// listener.
struct ColorGetters {
    AniMates::ColorGetter startGetter;
    AniMates::ColorGetter endGetter;
    Color32 start;
    Color32 end;
    // False means the next step must run Read before it blends; a start sets it back to false.
    bool valuesInitialized = false;

    void Read() {
        // An empty getter isn't called; a default Color32 takes its place.
        start = startGetter ? startGetter() : Color32();
        end = endGetter ? endGetter() : Color32();
    }
};

// A separate type from the one of the same name in the transform factories, as both sit in unnamed
// namespaces. This one has no blending method, so the step checks the flag itself.
struct FloatGetters {
    AniMates::FloatGetter startGetter;
    AniMates::FloatGetter endGetter;
    float start = 0.0f;
    float end = 0.0f;
    bool valuesInitialized = false;

    void Read() {
        start = startGetter ? startGetter() : 0.0f;
        end = endGetter ? endGetter() : 0.0f;
    }
};

// Gives zero when there is no target, so the factories can be called without one; their steps then
// write nothing.
Vector2 AnchoredAtCall(const Ref<RectTransform>& target) {
    return target ? target->anchoredPosition() : Vector2::zero;
}

}  // namespace

std::shared_ptr<AniMate> AniMates::AniColor(Ref<Graphic> targetGraphic, Color32 startColor, Color32 endColor,
                                            float duration, float delay, bool autoStart) {
    return Prepare(
        duration, delay,
        [targetGraphic, startColor, endColor](float p) {
            // Assigns the whole colour, alpha included, so an alpha set elsewhere lasts only until
            // the next step.
            if (Graphic* g = targetGraphic.Get())
                g->color = BlendChannels(startColor, endColor, Mathf::Clamp01(p));
        },
        autoStart);
}

std::shared_ptr<AniMate> AniMates::AniColor(Ref<Graphic> targetGraphic, ColorGetter startColorGetter,
                                            ColorGetter endColorGetter, float duration, float delay,
                                            bool autoStart) {
    // The step and the OnStart listener hold the same object, which is how a start can make the
    // step read the getters again.
    auto getters = std::make_shared<ColorGetters>();
    getters->startGetter = std::move(startColorGetter);
    getters->endGetter = std::move(endColorGetter);
    // Runs the getters at the call without setting the flag; the first step runs them again, so
    // the colours used are those of that moment, for instance after the delay.
    getters->Read();
    auto tween = Prepare(
        duration, delay,
        [targetGraphic, getters](float p) {
            // Happens before the target is looked up, so the getters must cope with running after
            // the graphic is gone.
            if (!getters->valuesInitialized) {
                getters->Read();
                getters->valuesInitialized = true;
            }
            if (Graphic* g = targetGraphic.Get())
                g->color = BlendChannels(getters->start, getters->end, Mathf::Clamp01(p));
        },
        autoStart);
    // Each start drops the stored colours, so a replay blends between what the getters return
    // then.
    tween->OnStart += [getters] { getters->valuesInitialized = false; };
    return tween;
}

std::shared_ptr<AniMate> AniMates::CanvasGroupFade(Ref<CanvasGroup> targetCanvasGroup, float startAlpha,
                                                   float endAlpha, float duration, float delay,
                                                   bool autoStart) {
    return Prepare(
        duration, delay,
        [targetCanvasGroup, startAlpha, endAlpha](float p) {
            CanvasGroup* group = targetCanvasGroup.Get();
            if (group == nullptr) return;
            // Clamped, so an ease that passes 1 can't push the alpha beyond endAlpha.
            group->alpha = Lerp(startAlpha, endAlpha, Mathf::Clamp01(p));
            // Input follows the alpha just written. A fade from 0 to 1 lets the group take input
            // as soon as the alpha leaves 0, not at the end; a fade to 0 keeps it active until the
            // alpha reaches 0. Values set elsewhere are replaced on each step.
            group->interactable = group->alpha > 0.0f;
            group->blocksRaycasts = group->alpha > 0.0f;
        },
        autoStart);
}

std::shared_ptr<AniMate> AniMates::AnchoredMove(Ref<RectTransform> targetRectTransform,
                                                Vector2 startAnchoredPosition, Vector2 endAnchoredPosition,
                                                float duration, float delay, bool autoStart) {
    return Prepare(
        duration, delay,
        [targetRectTransform, startAnchoredPosition, endAnchoredPosition](float p) {
            // The progress isn't clamped here, unlike in the colour and alpha tweens, so it
            // reaches Lerp as it comes.
            if (RectTransform* r = targetRectTransform.Get())
                r->SetAnchoredPosition(Lerp(startAnchoredPosition, endAnchoredPosition, p));
        },
        autoStart);
}

namespace {

// Writes one component of the anchored position into the anchored position of the call.
template <class Prepare>
std::shared_ptr<AniMate> AnchoredAxis(Ref<RectTransform> target, int axis, float start, float end,
                                      float duration, float delay, bool autoStart, Prepare prepare) {
    // The other axis keeps this value on every step: with (30, 80) at the call, a move of x from 0
    // to 100 writes (50, 80) at half progress, even if y has changed since.
    const Vector2 atCall = AnchoredAtCall(target);
    return prepare(
        duration, delay,
        [target, axis, start, end, atCall](float p) {
            RectTransform* r = target.Get();
            if (r == nullptr) return;
            Vector2 position = atCall;
            position[axis] = AniMates::Lerp(start, end, p);
            r->SetAnchoredPosition(position);
        },
        autoStart);
}

}  // namespace

// Index 0 is x and index 1, used by AnchoredMoveY, is y. The lambda hands Prepare to the free
// function above.
std::shared_ptr<AniMate> AniMates::AnchoredMoveX(Ref<RectTransform> targetRectTransform, float startAnchoredX,
                                                 float endAnchoredX, float duration, float delay,
                                                 bool autoStart) {
    return AnchoredAxis(targetRectTransform, 0, startAnchoredX, endAnchoredX, duration, delay, autoStart,
                        [](auto&&... args) { return Prepare(std::forward<decltype(args)>(args)...); });
}

std::shared_ptr<AniMate> AniMates::AnchoredMoveY(Ref<RectTransform> targetRectTransform, float startAnchoredY,
                                                 float endAnchoredY, float duration, float delay,
                                                 bool autoStart) {
    return AnchoredAxis(targetRectTransform, 1, startAnchoredY, endAnchoredY, duration, delay, autoStart,
                        [](auto&&... args) { return Prepare(std::forward<decltype(args)>(args)...); });
}

std::shared_ptr<AniMate> AniMates::AnchoredDeltaY(Ref<RectTransform> targetRectTransform, float deltaY,
                                                  float duration, float delay, bool autoStart) {
    // The distance counts from the position at the call, not at the start: from y = 40, a deltaY
    // of -15 always runs from 40 to 25. A second start therefore repeats the same path instead of
    // moving a further 15.
    const float y = AnchoredAtCall(targetRectTransform).y;
    return AnchoredMoveY(targetRectTransform, y, y + deltaY, duration, delay, autoStart);
}

std::shared_ptr<AniMate> AniMates::AnchoredDeltaX(Ref<RectTransform> targetRectTransform, float deltaX,
                                                  float duration, float delay, bool autoStart) {
    // As with y, the start is fixed now, so a rectangle moved during the delay goes back to this x
    // when the steps begin.
    const float x = AnchoredAtCall(targetRectTransform).x;
    return AnchoredMoveX(targetRectTransform, x, x + deltaX, duration, delay, autoStart);
}

std::shared_ptr<AniMate> AniMates::AnchoredMoveX(Ref<RectTransform> targetRectTransform,
                                                 FloatGetter startXGetter, FloatGetter endXGetter,
                                                 float duration, float delay, bool autoStart) {
    // Only y is used, as the fixed other component; x comes from the getters alone, so without a
    // start getter the move begins at 0 rather than at the current x.
    const Vector2 atCall = AnchoredAtCall(targetRectTransform);
    auto getters = std::make_shared<FloatGetters>();
    getters->startGetter = std::move(startXGetter);
    getters->endGetter = std::move(endXGetter);
    getters->Read();
    auto tween = Prepare(
        duration, delay,
        [targetRectTransform, atCall, getters](float p) {
            // Reads both ends on the first step after a start and keeps them for the rest of the
            // run.
            if (!getters->valuesInitialized) {
                getters->Read();
                getters->valuesInitialized = true;
            }
            Debug::Log(Invariant::ToString(p));
            RectTransform* r = targetRectTransform.Get();
            if (r == nullptr) return;
            r->SetAnchoredPosition({Lerp(getters->start, getters->end, p), atCall.y});
        },
        autoStart);
    // Added after Prepare has returned, but the first run needs no notice, since the flag is still
    // false then.
    tween->OnStart += [getters] { getters->valuesInitialized = false; };
    return tween;
}

std::shared_ptr<AniMate> AniMates::AniMateOffsetMinX(Ref<RectTransform> targetRectTransform,
                                                     float startOffsetMinX, float endOffsetMinX,
                                                     float duration, float delay, bool autoStart) {
    // Only the y of this offset is used; the x written by the steps comes from the arguments.
    const Vector2 offsetAtCall = targetRectTransform ? targetRectTransform->offsetMin() : Vector2::zero;
    return Prepare(
        duration, delay,
        [targetRectTransform, startOffsetMinX, endOffsetMinX, offsetAtCall](float p) {
            RectTransform* r = targetRectTransform.Get();
            if (r == nullptr) return;
            const Vector2 offset{Lerp(startOffsetMinX, endOffsetMinX, p), offsetAtCall.y};
            r->SetOffsetMin(offset);
            // Reads the offset back from the rectangle, so it has to come after the write to show
            // the new value.
            Debug::Log(Invariant::ToString(startOffsetMinX) + " " + Invariant::ToString(endOffsetMinX) + " " +
                       r->offsetMin().ToString());
        },
        autoStart);
}

}  // namespace Orvex

#pragma once
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Color32.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Ref.h"
#include "foundation/AniMate.h"
#include "foundation/Utils.h"

class CanvasGroup;
class Graphic;
class RectTransform;
class Transform;

namespace Orvex {

// Factories of tweens bound to one property of one target.
//
// - Every factory makes a fresh tween whose progress handler writes the property from the eased
//   progress p (the tween's `ease` read at each step, so SetEase after the call takes effect
//   from the next step). "Unclamped" factories use p as it comes (the back curves overshoot);
//   "clamped" ones first limit it to 0..1.
// - The target is held by a handle: a target destroyed mid-tween ends the writes, not the tween.
// - autoStart (default true) starts the tween inside the call, before any fluent setter runs:
//   a later SetDelay or SetLoop then applies from the next Start only.
// - Single-component factories keep the whole property as read at the call and write it back
//   with their own component on every step.
// - Getter variants re-read both getters at the first step after the call and after every start.
// Main thread only.
class AniMates {
public:
    using Easings = Utils::Easings;
    using FloatGetter = std::function<float()>;
    using ColorGetter = std::function<Color32()>;

    // The preparation every factory ends with: a new tween when aniMate is none, Dispose, a
    // progress handler calling functionToInvoke with the eased progress (nothing when it is
    // empty), duration and delay, and Start without restart when autoStart.
    static std::shared_ptr<AniMate> GetPreparedAnimate(std::shared_ptr<AniMate> aniMate, float duration,
                                                       float delay,
                                                       std::function<void(float)> functionToInvoke,
                                                       bool autoStart);

    // ---- Transforms (unclamped) --------------------------------------------------------------
    static std::shared_ptr<AniMate> Move(Ref<Transform> targetTransform, Vector3 startPosition,
                                         Vector3 endPosition, float duration, float delay = 0.0f,
                                         bool autoStart = true);
    static std::shared_ptr<AniMate> LocalMove(Ref<Transform> targetTransform, Vector3 startPosition,
                                              Vector3 endPosition, float duration, float delay = 0.0f,
                                              bool autoStart = true);
    static std::shared_ptr<AniMate> AniScale(Ref<Transform> targetTransform, Vector3 startScale,
                                             Vector3 endScale, float duration, float delay = 0.0f,
                                             bool autoStart = true);
    static std::shared_ptr<AniMate> AniScaleX(Ref<Transform> targetTransform, float startScaleX,
                                              float endScaleX, float duration, float delay = 0.0f,
                                              bool autoStart = true);
    static std::shared_ptr<AniMate> AniScaleX(Ref<Transform> targetTransform, FloatGetter startScaleXGetter,
                                              FloatGetter endScaleXGetter, float duration, float delay = 0.0f,
                                              bool autoStart = true);
    static std::shared_ptr<AniMate> AniScaleY(Ref<Transform> targetTransform, float startScaleY,
                                              float endScaleY, float duration, float delay = 0.0f,
                                              bool autoStart = true);
    static std::shared_ptr<AniMate> AniScaleZ(Ref<Transform> targetTransform, float startScaleZ,
                                              float endScaleZ, float duration, float delay = 0.0f,
                                              bool autoStart = true);
    // Scales up to kickPower times the scale of the call over riseDuration and back over
    // fallDuration; riseEase and fallEase additionally shape their phase when not Linear.
    static std::shared_ptr<AniMate> AniKickScale(Ref<Transform> targetTransform, float kickPower,
                                                 float riseDuration, float fallDuration,
                                                 Easings riseEase = Easings::Linear,
                                                 Easings fallEase = Easings::Linear, float delay = 0.0f,
                                                 bool autoStart = true);
    // Moves the mover toward the (moving) target plus offset, clamped; with followRotation also
    // turns it toward the target's rotation.
    static std::shared_ptr<AniMate> AniFollow(Ref<Transform> moverTransform, Ref<Transform> targetTransform,
                                              float duration, float delay = 0.0f, bool autoStart = true,
                                              bool followRotation = true, Vector3 offset = Vector3::zero);
    // World rotation: normalised linear blend along the shorter arc.
    static std::shared_ptr<AniMate> AniRotate(Ref<Transform> targetTransform, Quaternion startRotation,
                                              Quaternion endRotation, float duration, float delay = 0.0f,
                                              bool autoStart = true);
    // Single world Euler angles, interpolated as plain numbers (350 to 10 turns back through 180).
    static std::shared_ptr<AniMate> AniRotateX(Ref<Transform> targetTransform, float startXAngle,
                                               float endXAngle, float duration, float delay = 0.0f,
                                               bool autoStart = true);
    static std::shared_ptr<AniMate> AniRotateY(Ref<Transform> targetTransform, float startYAngle,
                                               float endYAngle, float duration, float delay = 0.0f,
                                               bool autoStart = true);
    // Blends the rotations with Euler angles (x, y, start) and (x, y, end), x and y of the call.
    static std::shared_ptr<AniMate> AniRotateZ(Ref<Transform> targetTransform, float startZAngle,
                                               float endZAngle, float duration, float delay = 0.0f,
                                               bool autoStart = true);

    // ---- Colours, alpha and values -------------------------------------------------------------
    // Clamped; each 8-bit channel interpolated and cut toward zero.
    static std::shared_ptr<AniMate> AniColor(Ref<Graphic> targetGraphic, Color32 startColor, Color32 endColor,
                                             float duration, float delay = 0.0f, bool autoStart = true);
    static std::shared_ptr<AniMate> AniColor(Ref<Graphic> targetGraphic, ColorGetter startColorGetter,
                                             ColorGetter endColorGetter, float duration, float delay = 0.0f,
                                             bool autoStart = true);
    // Clamped; interactable and input blocking follow (alpha > 0).
    static std::shared_ptr<AniMate> CanvasGroupFade(Ref<CanvasGroup> targetCanvasGroup, float startAlpha,
                                                    float endAlpha, float duration, float delay = 0.0f,
                                                    bool autoStart = true);
    // Clamped.
    static std::shared_ptr<AniMate> FloatLerp(std::function<void(float)> progressAction, float startValue,
                                              float endValue, float duration, float delay = 0.0f,
                                              bool autoStart = true);
    // Unclamped quadratic Bezier curve.
    static std::shared_ptr<AniMate> BezierQuad(std::function<void(Vector3)> progressAction,
                                               Vector3 startPosition, Vector3 controlPosition,
                                               Vector3 endPosition, float duration, float delay = 0.0f,
                                               bool autoStart = true);

    // ---- User-interface rectangles (unclamped) -------------------------------------------------
    static std::shared_ptr<AniMate> AnchoredMove(Ref<RectTransform> targetRectTransform,
                                                 Vector2 startAnchoredPosition, Vector2 endAnchoredPosition,
                                                 float duration, float delay = 0.0f, bool autoStart = true);
    static std::shared_ptr<AniMate> AnchoredMoveX(Ref<RectTransform> targetRectTransform,
                                                  float startAnchoredX, float endAnchoredX, float duration,
                                                  float delay = 0.0f, bool autoStart = true);
    // Logs the eased progress on every step.
    static std::shared_ptr<AniMate> AnchoredMoveX(Ref<RectTransform> targetRectTransform,
                                                  FloatGetter startXGetter, FloatGetter endXGetter,
                                                  float duration, float delay = 0.0f, bool autoStart = true);
    // Logs "<start> <end> <offset pair>" on every step.
    static std::shared_ptr<AniMate> AniMateOffsetMinX(Ref<RectTransform> targetRectTransform,
                                                      float startOffsetMinX, float endOffsetMinX,
                                                      float duration, float delay = 0.0f,
                                                      bool autoStart = true);
    static std::shared_ptr<AniMate> AnchoredMoveY(Ref<RectTransform> targetRectTransform,
                                                  float startAnchoredY, float endAnchoredY, float duration,
                                                  float delay = 0.0f, bool autoStart = true);
    // From the anchored y (x) of the call to that value + delta.
    static std::shared_ptr<AniMate> AnchoredDeltaY(Ref<RectTransform> targetRectTransform, float deltaY,
                                                   float duration, float delay = 0.0f, bool autoStart = true);
    static std::shared_ptr<AniMate> AnchoredDeltaX(Ref<RectTransform> targetRectTransform, float deltaX,
                                                   float duration, float delay = 0.0f, bool autoStart = true);

    static float Lerp(float start, float end, float p) { return start + (end - start) * p; }
    static Vector3 Lerp(Vector3 start, Vector3 end, float p) {
        return {Lerp(start.x, end.x, p), Lerp(start.y, end.y, p), Lerp(start.z, end.z, p)};
    }
    static Vector2 Lerp(Vector2 start, Vector2 end, float p) {
        return {Lerp(start.x, end.x, p), Lerp(start.y, end.y, p)};
    }

private:
    // GetPreparedAnimate for a fresh tween, with the setter inlined into the progress handler.
    template <class Setter>
    static std::shared_ptr<AniMate> Prepare(float duration, float delay, Setter setter, bool autoStart) {
        auto tween = AniMate::Create();
        AniMate* self = tween.get();  // the handler belongs to the tween, so it never outlives it
        tween->OnProgressing +=
            [self, setter = std::move(setter)](float raw) mutable { setter(Utils::Easing(raw, self->ease)); };
        tween->duration = duration;
        tween->delay = delay;
        if (autoStart) tween->Start();
        return tween;
    }
};

}  // namespace Orvex

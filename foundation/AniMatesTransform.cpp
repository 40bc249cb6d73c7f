// Factories of AniMates that write transforms: positions, scales, rotations and following.
#include "foundation/AniMates.h"

#include "engine/core/Mathf.h"
#include "engine/scene/Transform.h"

namespace Orvex {

namespace {

// The start and end of a float getter pair, re-read at the first step after the call and after
// every start.
struct FloatGetters {
    // Either getter may be empty. A step only uses the stored start and end, so the getters don't
    // run on every frame.
    AniMates::FloatGetter startGetter;
    AniMates::FloatGetter endGetter;
    float start = 0.0f;
    float end = 0.0f;
    bool valuesInitialized = false;

    // An empty getter counts as 0, so a tween given only an end getter runs from 0 to that value.
    // Both ends are read together, so a step never mixes an old start with a new end.
    void Read() {
        start = startGetter ? startGetter() : 0.0f;
        end = endGetter ? endGetter() : 0.0f;
    }
    float At(float p) {
        // Only the first step after the flag was cleared runs the getters; later steps blend the
        // stored pair. With getters giving 2 and 6, a progress of 0.25 gives 3, even if the
        // getters would return something else by then.
        if (!valuesInitialized) {
            Read();
            valuesInitialized = true;
        }
        return AniMates::Lerp(start, end, p);
    }
};

// Tweens one component of a transform vector (the local scale, the world Euler angles) and writes
// it into that vector as it was at the call, so the other components stay where they were.
template <class Prepare>
std::shared_ptr<AniMate> AxisTween(Ref<Transform> target, int axis, float start, float end, float duration,
                                   float delay, bool autoStart, Prepare prepare,
                                   Vector3 (Transform::*read)() const, void (Transform::*write)(Vector3),
                                   Vector3 withoutTarget) {
    // Read once and kept for the life of the tween, so neither a delay nor a later start refreshes
    // it. With no target, withoutTarget just gives the vector a value, since the steps then write
    // nothing.
    const Vector3 atCall = target ? (target.Get()->*read)() : withoutTarget;
    // prepare is the caller's lambda around AniMates::Prepare, and read and write are member
    // pointers, so the scale and the Euler angle tweens can share this body.
    return prepare(
        duration, delay,
        [target, axis, start, end, atCall, write](float p) {
            // Looked up on every step, because the target may be gone by the time a step runs.
            Transform* t = target.Get();
            if (t == nullptr) return;
            // The whole vector is replaced on each step. With (1, 2, 3) at the call and axis 0
            // going from 1 to 5, half progress writes (3, 2, 3), and a change made to y or z in
            // the meantime is overwritten.
            Vector3 value = atCall;
            value[axis] = AniMates::Lerp(start, end, p);
            (t->*write)(value);
        },
        autoStart);
}

}  // namespace

// The path runs from startPosition wherever the target stands, so a caller who wants no jump
// passes the current position, as AnimateDebugger does.
std::shared_ptr<AniMate> AniMates::Move(Ref<Transform> targetTransform, Vector3 startPosition,
                                        Vector3 endPosition, float duration, float delay, bool autoStart) {
    return Prepare(
        duration, delay,
        [targetTransform, startPosition, endPosition](float p) {
            if (Transform* t = targetTransform.Get()) t->SetPosition(Lerp(startPosition, endPosition, p));
        },
        autoStart);
}

// Writes the local position, so both ends must be given in the parent's space.
std::shared_ptr<AniMate> AniMates::LocalMove(Ref<Transform> targetTransform, Vector3 startPosition,
                                             Vector3 endPosition, float duration, float delay,
                                             bool autoStart) {
    return Prepare(
        duration, delay,
        [targetTransform, startPosition, endPosition](float p) {
            if (Transform* t = targetTransform.Get())
                t->SetLocalPosition(Lerp(startPosition, endPosition, p));
        },
        autoStart);
}

// Sets all three components from the arguments and, unlike the single-axis versions, reads nothing
// from the target at the call.
std::shared_ptr<AniMate> AniMates::AniScale(Ref<Transform> targetTransform, Vector3 startScale,
                                            Vector3 endScale, float duration, float delay, bool autoStart) {
    return Prepare(
        duration, delay,
        [targetTransform, startScale, endScale](float p) {
            if (Transform* t = targetTransform.Get()) t->SetLocalScale(Lerp(startScale, endScale, p));
        },
        autoStart);
}

// Index 0 is x; the y and z tweens below pass 1 and 2. The two other components are written as
// this call finds them.
std::shared_ptr<AniMate> AniMates::AniScaleX(Ref<Transform> targetTransform, float startScaleX,
                                             float endScaleX, float duration, float delay, bool autoStart) {
    return AxisTween(
        targetTransform, 0, startScaleX, endScaleX, duration, delay, autoStart,
        [](auto&&... args) { return Prepare(std::forward<decltype(args)>(args)...); }, &Transform::localScale,
        &Transform::SetLocalScale, Vector3::one);
}

std::shared_ptr<AniMate> AniMates::AniScaleY(Ref<Transform> targetTransform, float startScaleY,
                                             float endScaleY, float duration, float delay, bool autoStart) {
    return AxisTween(
        targetTransform, 1, startScaleY, endScaleY, duration, delay, autoStart,
        [](auto&&... args) { return Prepare(std::forward<decltype(args)>(args)...); }, &Transform::localScale,
        &Transform::SetLocalScale, Vector3::one);
}

std::shared_ptr<AniMate> AniMates::AniScaleZ(Ref<Transform> targetTransform, float startScaleZ,
                                             float endScaleZ, float duration, float delay, bool autoStart) {
    return AxisTween(
        targetTransform, 2, startScaleZ, endScaleZ, duration, delay, autoStart,
        [](auto&&... args) { return Prepare(std::forward<decltype(args)>(args)...); }, &Transform::localScale,
        &Transform::SetLocalScale, Vector3::one);
}

std::shared_ptr<AniMate> AniMates::AniScaleX(Ref<Transform> targetTransform, FloatGetter startScaleXGetter,
                                             FloatGetter endScaleXGetter, float duration, float delay,
                                             bool autoStart) {
    const Vector3 scaleAtCall = targetTransform ? targetTransform->localScale() : Vector3::one;
    // Shared by the step and the start listener, which must see the same flag; with a copy each,
    // the listener would clear a flag the step never looks at. Whatever the getters capture must
    // stay valid as long as these closures exist.
    auto getters = std::make_shared<FloatGetters>();
    getters->startGetter = std::move(startScaleXGetter);
    getters->endGetter = std::move(endScaleXGetter);
    // Fills the pair at the call but leaves the flag unset, so the first step reads the getters
    // once more.
    getters->Read();
    auto tween = Prepare(
        duration, delay,
        [targetTransform, scaleAtCall, getters](float p) {
            // Comes before the target check, so the getters can still run after the target is
            // gone.
            const float x = getters->At(p);
            Transform* t = targetTransform.Get();
            if (t == nullptr) return;
            Vector3 scale = scaleAtCall;
            scale.x = x;
            t->SetLocalScale(scale);
        },
        autoStart);
    // Makes the next step read the getters again, so a restarted tween uses current values. The
    // very first step doesn't depend on this, as the flag begins false.
    tween->OnStart += [getters] { getters->valuesInitialized = false; };
    return tween;
}

std::shared_ptr<AniMate> AniMates::AniKickScale(Ref<Transform> targetTransform, float kickPower,
                                                float riseDuration, float fallDuration, Easings riseEase,
                                                Easings fallEase, float delay, bool autoStart) {
    // One tween covers both phases, split at the rise's share of the progress. A rise of 1 s and a
    // fall of 3 s give shares 0.25 and 0.75: progress 0.25 is the peak, and 0.625 is (0.625 -
    // 0.25) / 0.75 = 0.5 of the way through the fall.
    const float total = riseDuration + fallDuration;
    // Shares of the progress; a kick of no length has no rise, so it lands on the initial scale.
    const float rise = total > 0.0f ? riseDuration / total : 0.0f;
    const float fall = total > 0.0f ? fallDuration / total : 1.0f;
    const Vector3 initial = targetTransform ? targetTransform->localScale() : Vector3::one;
    // kickPower is a factor, not an added amount: 1.2 on a scale of (1, 2, 1) peaks at (1.2, 2.4,
    // 1.2).
    const Vector3 peak = initial * kickPower;
    return Prepare(
        total, delay,
        [targetTransform, rise, fall, initial, peak, riseEase, fallEase](float p) {
            Transform* t = targetTransform.Get();
            if (t == nullptr) return;
            // For progress from 0 up, this branch is entered only when rise is above 0, so the
            // division below can't be by zero. A kick without a rise begins at the peak.
            if (p < rise) {
                float q = p / rise;
                if (riseEase != Easings::Linear) q = Utils::Easing(q, riseEase);
                t->SetLocalScale(Lerp(initial, peak, q));
            } else {
                // Without a fall, rise is 1 and this branch is first reached at progress 1; q is
                // then set straight to the end of the fall instead of dividing by zero.
                float q = fall > 0.0f ? (p - rise) / fall : 1.0f;
                if (fallEase != Easings::Linear) q = Utils::Easing(q, fallEase);
                t->SetLocalScale(Lerp(peak, initial, q));
            }
        },
        autoStart);
}

std::shared_ptr<AniMate> AniMates::AniFollow(Ref<Transform> moverTransform, Ref<Transform> targetTransform,
                                             float duration, float delay, bool autoStart, bool followRotation,
                                             Vector3 offset) {
    // The mover's own start is fixed at the call, while the target's position is read again on
    // each step.
    const Vector3 startPosition = moverTransform ? moverTransform->position() : Vector3::zero;
    const Quaternion startRotation = moverTransform ? moverTransform->rotation() : Quaternion::identity;
    return Prepare(
        duration, delay,
        [moverTransform, targetTransform, followRotation, offset, startPosition, startRotation](float p) {
            Transform* mover = moverTransform.Get();
            const Transform* target = targetTransform.Get();
            if (mover == nullptr || target == nullptr) return;
            const float clamped = Mathf::Clamp01(p);
            // Blends toward where the target is now. From 0, with the target at 10, half progress
            // gives 5; if the target has moved to 20 by progress 0.75, the mover is at 15. The
            // offset is added as it stands, not turned with the target's rotation.
            mover->SetPosition(Lerp(startPosition, target->position() + offset, clamped));
            if (followRotation)
                mover->SetRotation(Quaternion::Lerp(startRotation, target->rotation(), clamped));
        },
        autoStart);
}

std::shared_ptr<AniMate> AniMates::AniRotate(Ref<Transform> targetTransform, Quaternion startRotation,
                                             Quaternion endRotation, float duration, float delay,
                                             bool autoStart) {
    return Prepare(
        duration, delay,
        [targetTransform, startRotation, endRotation](float p) {
            // Unclamped, so a progress beyond 1 turns past endRotation, whereas AniFollow stops at
            // its target.
            if (Transform* t = targetTransform.Get())
                t->SetRotation(Quaternion::LerpUnclamped(startRotation, endRotation, p));
        },
        autoStart);
}

std::shared_ptr<AniMate> AniMates::AniRotateX(Ref<Transform> targetTransform, float startXAngle,
                                              float endXAngle, float duration, float delay, bool autoStart) {
    return AxisTween(
        targetTransform, 0, startXAngle, endXAngle, duration, delay, autoStart,
        [](auto&&... args) { return Prepare(std::forward<decltype(args)>(args)...); },
        &Transform::eulerAngles, &Transform::SetEulerAngles, Vector3::zero);
}

std::shared_ptr<AniMate> AniMates::AniRotateY(Ref<Transform> targetTransform, float startYAngle,
                                              float endYAngle, float duration, float delay, bool autoStart) {
    return AxisTween(
        targetTransform, 1, startYAngle, endYAngle, duration, delay, autoStart,
        [](auto&&... args) { return Prepare(std::forward<decltype(args)>(args)...); },
        &Transform::eulerAngles, &Transform::SetEulerAngles, Vector3::zero);
}

std::shared_ptr<AniMate> AniMates::AniRotateZ(Ref<Transform> targetTransform, float startZAngle,
                                              float endZAngle, float duration, float delay, bool autoStart) {
    const Vector3 angles = targetTransform ? targetTransform->eulerAngles() : Vector3::zero;
    // Unlike the x and y versions, this blends two whole rotations that share the x and y angles
    // of the call. With angles (10, 20, 30) and a tween from 0 to 90, the ends are (10, 20, 0) and
    // (10, 20, 90); the current z of 30 isn't used.
    const Quaternion startRotation = Quaternion::Euler(angles.x, angles.y, startZAngle);
    const Quaternion endRotation = Quaternion::Euler(angles.x, angles.y, endZAngle);
    return Prepare(
        duration, delay,
        [targetTransform, startRotation, endRotation](float p) {
            if (Transform* t = targetTransform.Get())
                t->SetRotation(Quaternion::LerpUnclamped(startRotation, endRotation, p));
        },
        autoStart);
}

}  // namespace Orvex

/*
 * Moves an object smoothly towards the last state received for it. Update runs once the player is
 * ready and passes the frame time to BlendStep, which stops if Blends says this device does not
 * receive the object. Position, rotation and scale then go through the same steps: Begin decides
 * whether the channel runs and sets its rate, a form function computes the value, a finite result
 * is written to the transform, and Advance moves t for the next frame.
 */
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "multiplayer/sync/BlendMath.h"
#include "multiplayer/sync/NetworkObject.h"
#include "multiplayer/transport/MultiPlayer.h"

#include <algorithm>

namespace Orvex::MP {
namespace {

// One channel's blend state, as references into the component.
struct BlendChannel {
    // The first three are written through: when Begin sets t to 1, the component's own field
    // changes, and the form call that follows reads that field.
    std::int32_t& latency;
    float& t;
    std::int32_t& divider;
    const Vector3& prev;
    const Vector3& next;
};

// Steps 1 to 3 of a channel: false when it is skipped this frame. Sets k.
bool Begin(BlendChannel& c, float frameTime, std::int32_t& k) {
    if (c.latency < -1) c.latency = -1;  // a peer's value below -1 would blend backwards for ever
    if (c.latency == -1) return false;
    // Prev and next that are practically equal need no blending, so t and the divider stay as they
    // are. A NaN difference does not compare as less and passes here; the IsFinite test before
    // each write stops it.
    if ((c.next - c.prev).SqrMagnitude() < BlendMath::SameValueSqr) return false;
    // Latency 100 gives k = 10, so a frame of 0.02 s moves t by 0.2. Latency 0 is kept out of the
    // division.
    k = c.latency == 0 ? 0 : 1000 / c.latency;
    // A step that covers the whole way goes straight to the target. With latency 10, k is 100 and
    // a 0.02 s frame gives 2, so t becomes 1. As this repeats each frame, such a channel does not
    // run past its target.
    if (c.latency == 0 || frameTime * static_cast<float>(k) >= 1.0f) c.t = 1.0f;
    return true;
}

// Step 5: advance t; an unclamped mode past 1 moves by ever smaller shares.
void Advance(BlendChannel& c, float frameTime, std::int32_t k, bool unclamped) {
    // Begin sets t to 1 each frame for latency 0, so there is nothing to advance.
    if (c.latency == 0) return;
    const float s = frameTime * static_cast<float>(k);
    if (c.t < 1.0f) {
        c.t += s;
    } else if (unclamped) {
        // With s = 0.2 and the divider at 1, t goes from 1 to 1.2, then 1.3, then about 1.37. The
        // object keeps drifting beyond the target, but slower each frame, until new data arrives.
        c.t += s / static_cast<float>(c.divider);
        c.divider += 1;
    } else {
        c.t += s;
    }
}

Vector3 PositionForm(NetworkObjectPositionMovement mode, Vector3 p, Vector3 n, float t) {
    switch (mode) {
        case NetworkObjectPositionMovement::SlerpUnclamped:
            return Vector3::SlerpUnclamped(p, n, t);
        case NetworkObjectPositionMovement::LerpUnclamped:
            return Vector3::LerpUnclamped(p, n, t);
        case NetworkObjectPositionMovement::Slerp:
            return Vector3::Slerp(p, n, t);
        case NetworkObjectPositionMovement::Lerp:
            return Vector3::Lerp(p, n, t);
        default:
            return n;  // Immediate, and numbers outside the members
    }
}

Vector3 ScaleForm(NetworkObjectScaleLerp mode, Vector3 p, Vector3 n, float t) {
    switch (mode) {
        case NetworkObjectScaleLerp::Slerp:
            return Vector3::Slerp(p, n, t);
        case NetworkObjectScaleLerp::Lerp:
            return Vector3::Lerp(p, n, t);
        case NetworkObjectScaleLerp::SlerpUnclamped:
            return Vector3::SlerpUnclamped(p, n, t);
        case NetworkObjectScaleLerp::LerpUnclamped:
            return Vector3::LerpUnclamped(p, n, t);
        default:
            return n;
    }
}

// The blend runs on quaternions, not on the Euler degrees received, so going from 350 to 10
// degrees about one axis need not sweep back through 180.
Quaternion RotationForm(NetworkObjectRotationLerp mode, Vector3 p, Vector3 n, float t) {
    const Quaternion to = Quaternion::Euler(n);
    switch (mode) {
        case NetworkObjectRotationLerp::Slerp:
            return Quaternion::Slerp(Quaternion::Euler(p), to, t);
        case NetworkObjectRotationLerp::Lerp:
            return Quaternion::Lerp(Quaternion::Euler(p), to, t);
        case NetworkObjectRotationLerp::SlerpUnclamped:
            return Quaternion::SlerpUnclamped(Quaternion::Euler(p), to, t);
        case NetworkObjectRotationLerp::LerpUnclamped:
            return Quaternion::LerpUnclamped(Quaternion::Euler(p), to, t);
        default:
            return to;
    }
}

}  // namespace

// Server id 0 is decided by the ownership setting alone: Shared blends on every device,
// IfTheManagerIsTheOwner on all but the game manager's. A positive id needs Owned and skips the
// owner's own device, whose state is the source: with owner 7, device 3 blends and device 7 does
// not.
bool NetworkObject::Blends(const MultiPlayer& mp) const {
    const std::int32_t p = playerServerId;
    if (p < 0) return false;
    const WhoIsTheOwner owner = specs->whoIsTheOwner();
    if (p == 0) {
        if (owner == WhoIsTheOwner::Shared) return true;
        if (owner == WhoIsTheOwner::IfTheManagerIsTheOwner) return !mp.gameManager;
        return false;
    }
    return owner == WhoIsTheOwner::Owned && p != mp.playerInfo.playerServerId;
}

void NetworkObject::Update() {
    // This check also guarantees that Library() can be dereferenced below.
    if (!FindMultiPlayer()) return;
    BlendStep(*Library(), Time::deltaTime());
}

void NetworkObject::BlendStep(const MultiPlayer& mp, float frameTime) {
    if (!Blends(mp)) return;
    Transform* transform = this->transform().Get();
    if (transform == nullptr) return;
    const NetworkObjectSpecs& s = *specs;
    // An object without a parent has no local frame to differ from the world, so it takes the
    // world path whatever the setting says.
    const bool world = s.useWorldPositionRotation() || !transform->parent();
    std::int32_t k = 0;

    if (s.syncPosition()) {
        BlendChannel c{positionLastLatency, positionLerp, positionLerpDivider, positionPrev, positionNext};
        if (Begin(c, frameTime, k)) {
            const auto mode = s.syncPositionLerp();
            if (world) {
                const Vector3 o = mp.FloatingOriginClient;
                // The origin is taken off both ends before blending, not off the result. A slerp
                // turns about the zero point, so shifting afterwards would give another path. With
                // origin 8, ends 10 and 20 become 2 and 12, and a lerp at t = 0.5 gives 7.
                const Vector3 at = PositionForm(mode, positionPrev - o, positionNext - o, positionLerp);
                if (BlendMath::IsFinite(at)) transform->SetPosition(at);
            } else {
                const Vector3 at = PositionForm(mode, positionPrev, positionNext, positionLerp);
                if (BlendMath::IsFinite(at)) transform->SetLocalPosition(at);
            }
            // Advancing after the write means this frame shows the current t. It also happens when
            // a value that is not finite was held back.
            Advance(c, frameTime, k,
                    mode == NetworkObjectPositionMovement::SlerpUnclamped ||
                        mode == NetworkObjectPositionMovement::LerpUnclamped);
        }
    }
    if (s.syncRotation()) {
        BlendChannel c{rotationLastLatency, rotationLerp, rotationLerpDivider, rotationPrev, rotationNext};
        if (Begin(c, frameTime, k)) {
            const auto mode = s.syncRotationLerp();
            const Quaternion at = RotationForm(mode, rotationPrev, rotationNext, rotationLerp);
            if (BlendMath::IsFinite(at)) {
                if (s.useWorldPositionRotation() || !transform->parent()) {
                    transform->SetRotation(at);
                } else {
                    transform->SetLocalRotation(at);
                }
            }
            Advance(c, frameTime, k,
                    mode == NetworkObjectRotationLerp::SlerpUnclamped ||
                        mode == NetworkObjectRotationLerp::LerpUnclamped);
        }
    }
    if (s.syncScale()) {
        BlendChannel c{scaleLastLatency, scaleLerp, scaleLerpDivider, scalePrev, scaleNext};
        if (Begin(c, frameTime, k)) {
            const auto mode = s.syncScaleLerp();
            const Vector3 at = ScaleForm(mode, scalePrev, scaleNext, scaleLerp);
            if (BlendMath::IsFinite(at)) transform->SetLocalScale(at);
            Advance(c, frameTime, k,
                    mode == NetworkObjectScaleLerp::SlerpUnclamped ||
                        mode == NetworkObjectScaleLerp::LerpUnclamped);
        }
    }
}

}  // namespace Orvex::MP

#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class Transform;

namespace Physics {
class ConfigurableJoint;
}

namespace VehiclePhysics {

// The coupling of a trailer to the vehicle that pulls it, on the trailer's object: its anchor
// (the kingpin) is held on the other anchor (the fifth wheel of the other vehicle's body).
//
// - While enabled with another anchor on a body, the anchors are locked together; yaw is free,
//   pitch is limited to +- pitchLimit degrees and roll is free or locked.
// - The roll lock can be switched at any speed: it locks the roll the trailer has at that moment
//   (so nothing snaps), and unlocking frees it.
// - A joint that breaks stays broken: nothing rebuilds it (the roll lock is then ignored and
//   reads unlocked) until the vehicles are coupled again, by setting the other anchor or by
//   enabling the component.
// - Disabled, or without another anchor, it holds nothing. The joint itself is a configurable
//   joint the component adds to the trailer's object and owns.
class VehicleJoint : public Behaviour {
public:
    Ref<Transform> anchor() const { return ownAnchor; }
    void SetAnchor(Ref<Transform> value);
    Ref<Transform> otherAnchor() const { return other; }
    void SetOtherAnchor(Ref<Transform> value);
    float pitchLimit() const { return pitch; }  // degrees
    bool SetPitchLimit(float value);
    bool rollLocked() const { return lockRoll && !isBroken(); }
    void SetRollLocked(bool value);

    // The joint broke and has not been coupled again.
    bool isBroken() const { return broken || (built && !constraint); }

    // World distance between the two anchors (m), 0 without both.
    float Separation() const;
    Ref<Physics::ConfigurableJoint> joint() const { return constraint; }

    static void Reflect(TypeBuilder<VehicleJoint>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply();
    void NoteBreak();

    Ref<Transform> ownAnchor;
    Ref<Transform> other;
    float pitch = 20.0f;
    bool lockRoll = false;
    bool broken = false;
    bool built = false;  // a joint was made since the last coupling
    Ref<Physics::ConfigurableJoint> constraint;
};

}  // namespace VehiclePhysics

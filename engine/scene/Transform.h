#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/SiblingSlots.h"

template <class T>
class TypeBuilder;

enum class Space { World, Self };

// Position, rotation and scale of a game object, with its parent and ordered children.
//
// - Local values are stored; world values and the local-to-world matrix are cached and rebuilt
//   only after this transform or an ancestor changed (dirty flags), so reading them every frame is
//   cheap.
// - `SetParent(p, true)` keeps the world pose (scale as far as a non-uniform parent allows);
//   `SetParent(p, false)` keeps the local values. Parenting to itself or a descendant is refused.
// - A root's sibling index is its place among its scene's roots.
// - `Find("A/B")`: a relative path, each segment a direct child by name, inactive included.
// - `hasChanged` turns true on any change of the pose or parent; game code clears it.
class Transform : public Component {
public:
    Transform();

    // Hierarchy.
    Ref<Transform> parent() const;
    void SetParent(Ref<Transform> newParent, bool worldPositionStays = true);
    Ref<Transform> root() const;
    int childCount() const { return int(children.size() - childHoles.count); }
    // Empty (after logging) for an index out of range.
    Ref<Transform> GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    Ref<Transform> Find(std::string_view path) const;
    bool IsChildOf(Ref<Transform> ancestor) const;  // true for itself too
    void DetachChildren();

    // Local pose.
    Vector3 localPosition() const { return localPositionValue; }
    void SetLocalPosition(Vector3 value);
    Quaternion localRotation() const { return localRotationValue; }
    void SetLocalRotation(Quaternion value);
    Vector3 localScale() const { return localScaleValue; }
    void SetLocalScale(Vector3 value);
    Vector3 localEulerAngles() const { return localRotationValue.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    void SetLocalPositionAndRotation(Vector3 position, Quaternion rotation);

    // World pose.
    Vector3 position() const;
    void SetPosition(Vector3 value);
    Quaternion rotation() const;
    void SetRotation(Quaternion value);
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    Vector3 lossyScale() const;
    Vector3 forward() const { return rotation() * Vector3::forward; }
    Vector3 right() const { return rotation() * Vector3::right; }
    Vector3 up() const { return rotation() * Vector3::up; }
    void SetForward(Vector3 direction) { SetRotation(Quaternion::LookRotation(direction)); }
    void SetUp(Vector3 direction) { SetRotation(Quaternion::FromToRotation(Vector3::up, direction)); }
    void SetRight(Vector3 direction) { SetRotation(Quaternion::FromToRotation(Vector3::right, direction)); }
    const Matrix4x4& localToWorldMatrix() const;
    const Matrix4x4& worldToLocalMatrix() const;

    // Between local and world space: points get position, rotation and scale; directions only the
    // rotation; vectors rotation and scale.
    Vector3 TransformPoint(Vector3 point) const { return localToWorldMatrix().MultiplyPoint3x4(point); }
    Vector3 TransformDirection(Vector3 direction) const { return rotation() * direction; }
    Vector3 TransformVector(Vector3 vector) const { return localToWorldMatrix().MultiplyVector(vector); }
    Vector3 InverseTransformPoint(Vector3 point) const {
        return worldToLocalMatrix().MultiplyPoint3x4(point);
    }
    Vector3 InverseTransformDirection(Vector3 direction) const {
        return Quaternion::Inverse(rotation()) * direction;
    }
    Vector3 InverseTransformVector(Vector3 vector) const {
        return worldToLocalMatrix().MultiplyVector(vector);
    }

    // Movement.
    void Translate(Vector3 translation, Space relativeTo = Space::Self);
    void Translate(Vector3 translation, Ref<Transform> relativeTo);
    // Euler angles in degrees (Z, then X, then Y), about local or world axes.
    void Rotate(Vector3 eulers, Space relativeTo = Space::Self);
    void Rotate(float x, float y, float z, Space relativeTo = Space::Self) {
        Rotate(Vector3(x, y, z), relativeTo);
    }
    void Rotate(Vector3 axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float angle);
    // Turns forward towards the point with up as close to worldUp as possible.
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up);
    void LookAt(Ref<Transform> target, Vector3 worldUp = Vector3::up);

    // True after a change of this transform or an ancestor since it was last set to false.
    bool hasChanged() const;
    void SetHasChanged(bool value);

    // Change stamps for caches built from world poses (splines): the clock advances at every change
    // of any transform's pose or parent; a transform's stamp is the clock at its own last change
    // (an ancestor's change stamps only the ancestor), its child stamp the clock at the last change
    // of a direct child's pose or parent. Unlike hasChanged, nothing clears them.
    static std::uint64_t ChangeClock();
    std::uint64_t ChangeStamp() const { return lastChange; }
    std::uint64_t ChildChangeStamp() const { return childChange; }

    // Hierarchy stamps for caches built from names, parents, sibling order and components (the
    // synchronisation's object descriptions, the layout scans), the way the change stamps serve
    // caches of poses: the hierarchy clock advances at every such change anywhere; an object's
    // stamp is the clock at its creation or the last change of its own name, parent or component
    // list; its children stamp the clock at the last change of its list of children (added,
    // removed, reordered); RootsStamp the same for the scenes' lists of roots. Poses and activity
    // do not count. Nothing clears them.
    static std::uint64_t HierarchyClock();
    static std::uint64_t RootsStamp();
    std::uint64_t HierarchyStamp() const { return hierarchyChange; }
    std::uint64_t ChildrenStamp() const { return childrenChange; }
    // The latest of the stamps that the object's path, its ancestors and its sibling index depend
    // on: the names and parents from its root down to it and the list it sits in. A cache of them
    // is current while this is not above the clock the cache was taken at.
    std::uint64_t PlaceStamp() const;
    // Called by the engine when the object's name or components change, and when a root list
    // changes; game code has no reason to.
    void NoteHierarchyChange();
    static void NoteRootsChange();

    static void Reflect(TypeBuilder<Transform>& type);

protected:
    // Runs after this transform got another parent, or its parent's Transform was replaced.
    virtual void ParentChanged() {}

private:
    friend struct SceneInternals;
    // Marks this transform changed and its world pose (and all below) for rebuilding.
    void MarkDirty();
    void MarkWorldDirty();
    void UpdateWorld() const;
    void DetachFromParent();
    // The children list: appending numbers the child, removing leaves a hole, compacting (before
    // any indexed read) closes the holes in order.
    void AppendChild(Transform& child);
    void RemoveChild(Transform& child);
    void CompactChildren() const;

    Vector3 localPositionValue;
    Quaternion localRotationValue;
    Vector3 localScaleValue = Vector3::one;
    Transform* parentPtr = nullptr;
    // In sibling order, with null holes left by removals until the next read compacts them
    // (mutable: compacting changes the storage, not the children a reader sees).
    mutable std::vector<Transform*> children;
    mutable SiblingSlots::Holes childHoles;
    // Where this transform sits in its parent's children, or its object in its scene's roots: a
    // hint for removal in O(1), checked before use.
    std::int32_t siblingSlot = -1;

    // Cache of the world pose, rebuilt on read after a change here or above.
    mutable Matrix4x4 worldMatrix = Matrix4x4::identity;
    mutable Matrix4x4 inverseWorldMatrix = Matrix4x4::identity;
    mutable Quaternion worldRotation;
    // Invariant: a transform whose world pose is dirty has only dirty descendants, so marking
    // stops at the first one already dirty.
    mutable bool worldDirty = true;
    mutable bool inverseDirty = true;
    // hasChanged without walking the subtree: own flag, plus ancestors changed after the clear.
    bool changed = true;
    std::uint64_t lastChange = 0;
    std::uint64_t childChange = 0;
    std::uint64_t hierarchyChange = 0;
    std::uint64_t childrenChange = 0;
    std::uint64_t clearedAt = 0;
};

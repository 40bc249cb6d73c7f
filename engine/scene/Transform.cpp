/*
 * Implements a transform's place in the hierarchy and its pose. The local position, rotation and
 * scale are the stored truth; world matrices are caches that setters mark dirty down the tree and
 * that reads rebuild from the topmost dirty ancestor. Child and root lists may hold holes after a
 * removal, so code that needs positions compacts them first. Two counters stamp changes, one for
 * the hierarchy and one for poses, so a saved stamp can be compared instead of scanning. SetParent
 * ties the two halves together, moving links, scene and local values in one go.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Invariant.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/internal/SceneInternals.h"

namespace {
// A parent flattened to zero scale gives 0 instead of infinity or NaN.
float SafeDivide(float value, float by) {
    return std::fabs(by) > 1e-20f ? value / by : 0.0f;
}

std::int32_t& SlotOf(Transform& t) {
    return SceneInternals::SiblingSlotOf(t);
}
std::int32_t& RootSlotOf(GameObject& g) {
    return SceneInternals::SiblingSlotOf(*g.TransformPtr());
}

// The item's place in a compacted list (renumbered first if its hint is stale).
template <class T, class SlotOf>
int PlaceIn(std::vector<T*>& list, T& item, SlotOf&& slotOf) {
    if (!SiblingSlots::HasValidSlot(list, item, slotOf)) SiblingSlots::Renumber(list, slotOf);
    return SiblingSlots::HasValidSlot(list, item, slotOf) ? slotOf(item) : 0;
}

// Moves the item to `index` (clamped) of a compacted list and renumbers the list.
template <class T, class SlotOf>
void MoveTo(std::vector<T*>& list, T& item, int index, SlotOf&& slotOf) {
    auto it = std::find(list.begin(), list.end(), &item);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the erase, so the index counts places among the others: in a list of four,
    // index 9 becomes 3, the last place.
    const std::size_t at = std::size_t(std::clamp(index, 0, int(list.size())));
    list.insert(list.begin() + std::ptrdiff_t(at), &item);
    SiblingSlots::Renumber(list, slotOf);
}
}  // namespace

// ----- hierarchy stamps -----

namespace {
// Shared by every transform and by the roots stamp, which makes stamps from different objects
// comparable; PlaceStamp depends on that when it takes their maximum.
std::uint64_t hierarchyClock = 0;
std::uint64_t rootsChange = 0;
}  // namespace

Transform::Transform() : hierarchyChange(++hierarchyClock) {}

std::uint64_t Transform::HierarchyClock() {
    return hierarchyClock;
}

std::uint64_t Transform::RootsStamp() {
    return rootsChange;
}

void Transform::NoteHierarchyChange() {
    hierarchyChange = ++hierarchyClock;
}

void Transform::NoteRootsChange() {
    rootsChange = ++hierarchyClock;
}

// Gives the newest stamp among this transform, its ancestors and its sibling list, so a saved
// value shows whether the place may have changed. With own stamp 3, the parent's 5 and the
// parent's child list at 7, the result is 7; reparenting the parent at clock 8 makes it 8.
// Reordering an ancestor among its own siblings is not included.
std::uint64_t Transform::PlaceStamp() const {
    std::uint64_t latest = parentPtr != nullptr ? parentPtr->childrenChange : rootsChange;
    for (const Transform* t = this; t != nullptr; t = t->parentPtr)
        latest = std::max(latest, t->hierarchyChange);
    return latest;
}

// ----- hierarchy -----

Ref<Transform> Transform::parent() const {
    return Ref<Transform>(parentPtr);
}

Ref<Transform> Transform::root() const {
    const Transform* t = this;
    while (t->parentPtr != nullptr) t = t->parentPtr;
    return Ref<Transform>(const_cast<Transform*>(t));
}

Ref<Transform> Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Error("Transform",
                   "child index " + std::to_string(index) + " out of bounds on \"" + name() + "\"");
        return {};
    }
    CompactChildren();
    return Ref<Transform>(children[std::size_t(index)]);
}

int Transform::GetSiblingIndex() const {
    GameObject* g = Owner();
    if (g == nullptr) return 0;
    auto& self = const_cast<Transform&>(*this);
    if (parentPtr != nullptr) {
        parentPtr->CompactChildren();
        return PlaceIn(parentPtr->children, self, SlotOf);
    }
    // Finding the scene compacts its roots.
    if (auto* scene = SceneInternals::FindScene(SceneInternals::SceneHandleOf(*g)))
        return PlaceIn(scene->roots, *g, RootSlotOf);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject* g = Owner();
    if (g == nullptr || !IsAlive()) return;
    if (parentPtr != nullptr) {
        parentPtr->CompactChildren();
        MoveTo(parentPtr->children, *this, index, SlotOf);
        parentPtr->childrenChange = ++hierarchyClock;
    } else if (auto* scene = SceneInternals::FindScene(SceneInternals::SceneHandleOf(*g))) {
        MoveTo(scene->roots, *g, index, RootSlotOf);
        NoteRootsChange();
    }
    // Sibling order does not affect the pose, so only the flag is set and cached matrices stay
    // valid.
    changed = true;
}

// Goes down one level per segment: "Arm/Hand" takes the child Arm, then its child Hand. An empty
// path gives this transform. At each level the first child of that name wins and the search does
// not back up, so a later twin with the right descendants is not tried.
Ref<Transform> Transform::Find(std::string_view path) const {
    const Transform* at = this;
    std::size_t start = 0;
    while (at != nullptr && start <= path.size()) {
        const std::size_t end = path.find('/', start);
        const std::string_view segment =
            path.substr(start, end == std::string_view::npos ? path.npos : end - start);
        if (segment.empty()) {
            // "A//B" and a trailing slash, as in "A/", produce an empty segment and find nothing.
            if (path.empty()) break;
            return {};
        }
        const Transform* next = nullptr;
        for (const Transform* child : at->children) {
            if (child != nullptr && child->name() == segment) {
                next = child;
                break;
            }
        }
        at = next;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return Ref<Transform>(const_cast<Transform*>(at));
}

// A transform counts as a child of itself, which SetParent uses to refuse both self-parenting and
// cycles.
bool Transform::IsChildOf(Ref<Transform> ancestor) const {
    const Transform* a = ancestor.Get();
    if (a == nullptr) return false;
    for (const Transform* t = this; t != nullptr; t = t->parentPtr)
        if (t == a) return true;
    return false;
}

void Transform::DetachChildren() {
    CompactChildren();
    // SetParent removes each child from `children`, so the loop needs a copy.
    const std::vector<Transform*> list = children;
    for (Transform* child : list) child->SetParent(Ref<Transform>(), true);
}

void Transform::AppendChild(Transform& child) {
    CompactChildren();
    SiblingSlots::Append(children, child, SlotOf);
    childrenChange = ++hierarchyClock;
}

void Transform::RemoveChild(Transform& child) {
    SiblingSlots::Remove(children, childHoles, child, SlotOf);
    childrenChange = ++hierarchyClock;
}

void Transform::CompactChildren() const {
    SiblingSlots::Compact(children, childHoles, SlotOf);
}

// Afterwards the transform is in no child or root list until the caller places it.
void Transform::DetachFromParent() {
    if (parentPtr != nullptr) {
        parentPtr->RemoveChild(*this);
        parentPtr = nullptr;
    } else if (Owner() != nullptr) {
        SceneInternals::RemoveRoot(*Owner());
    }
}

void Transform::SetParent(Ref<Transform> newParent, bool worldPositionStays) {
    GameObject* g = Owner();
    if (g == nullptr || !IsAlive() || g->IsDying()) return;  // a dying subtree stays together
    Transform* target = newParent.Get();
    if (target == parentPtr) return;
    // A loop in the parent chain would make walks such as root() endless.
    if (target != nullptr && target->IsChildOf(Ref<Transform>(this))) {
        Log::Error("Transform", "\"" + name() + "\" cannot be parented to itself or to one of its children");
        return;
    }
    // The world pose is read before detaching, as it depends on the old parent.
    const Vector3 worldPosition = position();
    const Quaternion worldRotationNow = rotation();
    const Vector3 worldScale = lossyScale();
    const std::int32_t sceneHandle = SceneInternals::SceneHandleOf(*g);

    DetachFromParent();
    if (target != nullptr) {
        parentPtr = target;
        target->AppendChild(*this);
        SceneInternals::SetSceneOfTree(*g, SceneInternals::SceneHandleOf(*target->Owner()));
    } else {
        SceneInternals::AddRoot(*g, sceneHandle);
    }
    // With worldPositionStays false the local values stay and the object takes its pose from the
    // new parent.
    if (worldPositionStays) {
        if (target != nullptr) {
            localPositionValue = target->InverseTransformPoint(worldPosition);
            localRotationValue = Quaternion::Inverse(target->rotation()) * worldRotationNow;
            // World scale 2 under a parent of scale 4 becomes 0.5. The division is per axis, so
            // under a rotated, unevenly scaled parent the old size is only approximated.
            const Vector3 parentScale = target->lossyScale();
            localScaleValue = {SafeDivide(worldScale.x, parentScale.x),
                               SafeDivide(worldScale.y, parentScale.y),
                               SafeDivide(worldScale.z, parentScale.z)};
        } else {
            localPositionValue = worldPosition;
            localRotationValue = worldRotationNow;
            localScaleValue = worldScale;
        }
    }
    // The local values were written directly, so the stamps and dirty marks follow here, and the
    // active state is refreshed once links, scene and pose are settled.
    NoteHierarchyChange();
    ParentChanged();
    MarkDirty();
    SceneInternals::RefreshActive(*g);
}

// ----- pose -----

namespace {
std::uint64_t changeClock = 0;  // orders changes against hasChanged clears

std::string NumberText(float value) {
    return std::isfinite(value) ? Invariant::ToString(value)
                                : std::string(std::isnan(value) ? "NaN" : "infinite");
}

// A pose value that is not finite would poison every world pose below it (and a body that follows
// it) for good, so the setters refuse it with one logged error and change nothing.
bool Finite(const Transform& t, Vector3 value, std::string_view what) {
    if (std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z)) return true;
    Log::Error("Transform", "{0} of \"{1}\" refused: ({2}, {3}, {4}) is not finite", std::string(what),
               t.name(), NumberText(value.x), NumberText(value.y), NumberText(value.z));
    return false;
}
bool Finite(const Transform& t, Quaternion value, std::string_view what) {
    // This is the squared length, so the limit refuses lengths up to about 1e-6. (0, 0, 0, 2)
    // gives 4 and passes, to be normalized by the setter; a NaN or infinite part makes the sum
    // non-finite.
    const float length = value.x * value.x + value.y * value.y + value.z * value.z + value.w * value.w;
    if (std::isfinite(length) && length > 1e-12f) return true;
    Log::Error("Transform", "{0} of \"{1}\" refused: the rotation is not finite or has no length",
               std::string(what), t.name());
    return false;
}
}  // namespace

std::uint64_t Transform::ChangeClock() {
    return changeClock;
}

// Records a change made to this transform itself. Descendants only have their world cache
// invalidated; they learn of the change in hasChanged by comparing lastChange.
void Transform::MarkDirty() {
    changed = true;
    lastChange = ++changeClock;
    if (parentPtr != nullptr) parentPtr->childChange = lastChange;
    worldDirty = true;
    for (Transform* child : children)
        if (child != nullptr) child->MarkWorldDirty();
}

void Transform::MarkWorldDirty() {
    // Stopping here relies on a dirty transform having only dirty descendants. UpdateWorld keeps
    // that true by bringing the parent up to date before clearing its own mark.
    if (worldDirty) return;
    worldDirty = true;
    for (Transform* child : children)
        if (child != nullptr) child->MarkWorldDirty();
}

// A move of an ancestor does not set flags below it. It is detected by stamps instead: with this
// transform cleared at 10, a parent changed at 11 reads as changed, one changed at 9 does not.
bool Transform::hasChanged() const {
    if (changed) return true;
    for (const Transform* p = parentPtr; p != nullptr; p = p->parentPtr)
        if (p->lastChange > clearedAt) return true;
    return false;
}

void Transform::SetHasChanged(bool value) {
    changed = value;
    if (!value) clearedAt = changeClock;
}

void Transform::UpdateWorld() const {
    if (!worldDirty) return;
    const Matrix4x4 local = Matrix4x4::TRS(localPositionValue, localRotationValue, localScaleValue);
    if (parentPtr != nullptr) {
        // The parent has to be current before its matrix is used; the recursion ends at the first
        // clean ancestor or at the root.
        parentPtr->UpdateWorld();
        worldMatrix = parentPtr->worldMatrix * local;
        worldRotation = parentPtr->worldRotation * localRotationValue;
    } else {
        worldMatrix = local;
        worldRotation = localRotationValue;
    }
    worldDirty = false;
    inverseDirty = true;
}

void Transform::SetLocalPosition(Vector3 value) {
    if (!Finite(*this, value, "localPosition")) return;
    localPositionValue = value;
    MarkDirty();
}

void Transform::SetLocalRotation(Quaternion value) {
    if (!Finite(*this, value, "localRotation")) return;
    localRotationValue = value.Normalized();
    MarkDirty();
}

void Transform::SetLocalScale(Vector3 value) {
    if (!Finite(*this, value, "localScale")) return;
    localScaleValue = value;
    MarkDirty();
}

void Transform::SetLocalPositionAndRotation(Vector3 position, Quaternion rotation) {
    // Both values are checked before either is written, so one bad value leaves the whole pose
    // unchanged.
    if (!Finite(*this, position, "localPosition") || !Finite(*this, rotation, "localRotation")) return;
    localPositionValue = position;
    localRotationValue = rotation.Normalized();
    MarkDirty();
}

Vector3 Transform::position() const {
    UpdateWorld();
    // The matrix is stored by columns, and elements 12 to 14 are the translation.
    return {worldMatrix.m[12], worldMatrix.m[13], worldMatrix.m[14]};
}

void Transform::SetPosition(Vector3 value) {
    if (!Finite(*this, value, "position")) return;
    localPositionValue = parentPtr != nullptr ? parentPtr->InverseTransformPoint(value) : value;
    MarkDirty();
}

Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRotation;
}

void Transform::SetRotation(Quaternion value) {
    if (!Finite(*this, value, "rotation")) return;
    const Quaternion q = value.Normalized();
    // World rotation is parent times local, so the parent's inverse goes on the left: a parent
    // turned 90 degrees about Y and a wanted 120 leave a local turn of 30.
    localRotationValue =
        parentPtr != nullptr ? (Quaternion::Inverse(parentPtr->rotation()) * q).Normalized() : q;
    MarkDirty();
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    if (!Finite(*this, position, "position") || !Finite(*this, rotation, "rotation")) return;
    const Quaternion q = rotation.Normalized();
    if (parentPtr != nullptr) {
        localPositionValue = parentPtr->InverseTransformPoint(position);
        localRotationValue = (Quaternion::Inverse(parentPtr->rotation()) * q).Normalized();
    } else {
        localPositionValue = position;
        localRotationValue = q;
    }
    MarkDirty();
}

Vector3 Transform::lossyScale() const {
    // The world scale along the object's own axes: world rotation removed from the matrix.
    UpdateWorld();
    // Only the diagonal of what remains is used: an object scaled (2, 1, 1) and turned 90 degrees
    // still gives 2 for x, and its own negative scale keeps its sign. Any skew from uneven parent
    // scales is dropped.
    const Quaternion inverse = Quaternion::Inverse(worldRotation);
    const Vector3 x = inverse * Vector3(worldMatrix.m[0], worldMatrix.m[1], worldMatrix.m[2]);
    const Vector3 y = inverse * Vector3(worldMatrix.m[4], worldMatrix.m[5], worldMatrix.m[6]);
    const Vector3 z = inverse * Vector3(worldMatrix.m[8], worldMatrix.m[9], worldMatrix.m[10]);
    return {x.x, y.y, z.z};
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return worldMatrix;
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
    // This must come before the test below, because it is what raises inverseDirty.
    UpdateWorld();
    if (inverseDirty) {
        inverseWorldMatrix = worldMatrix.Inverse();
        inverseDirty = false;
    }
    return inverseWorldMatrix;
}

// ----- movement -----

void Transform::Translate(Vector3 translation, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Translate(Vector3 translation, Ref<Transform> relativeTo) {
    const Transform* frame = relativeTo.Get();
    SetPosition(position() + (frame != nullptr ? frame->TransformDirection(translation) : translation));
}

void Transform::Rotate(Vector3 eulers, Space relativeTo) {
    const Quaternion turn = Quaternion::Euler(eulers);
    // Multiplying on the right turns about the object's own axes; on the left, about the world
    // axes.
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotationValue * turn);
    } else {
        SetRotation(turn * rotation());
    }
}

void Transform::Rotate(Vector3 axis, float angle, Space relativeTo) {
    const Quaternion turn = Quaternion::AngleAxis(angle, axis);
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotationValue * turn);
    } else {
        SetRotation(turn * rotation());
    }
}

// Both the position and the facing turn: at (1, 0, 0), a half turn about Y around the origin leads
// to (-1, 0, 0), still showing the same side to the point.
void Transform::RotateAround(Vector3 point, Vector3 axis, float angle) {
    const Quaternion turn = Quaternion::AngleAxis(angle, axis);
    const Vector3 offset = position() - point;
    SetPosition(point + turn * offset);
    SetRotation(turn * rotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    const Vector3 direction = worldPosition - position();
    // Closer than about 1e-6 there is no usable direction, so the rotation is kept.
    if (direction.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

void Transform::LookAt(Ref<Transform> target, Vector3 worldUp) {
    if (const Transform* t = target.Get()) LookAt(t->position(), worldUp);
}

// ----- replacing a game object's Transform by a subclass -----

void SceneInternals::ReplaceTransform(GameObject& g, std::unique_ptr<Component> replacement) {
    // The replacement must be a Transform, since the cast is unchecked, and the old one must be
    // component 0.
    Transform* old = g.transformPtr;
    auto* fresh = static_cast<Transform*>(replacement.get());
    fresh->owner = &g;
    fresh->localPositionValue = old->localPositionValue;
    fresh->localRotationValue = old->localRotationValue;
    fresh->localScaleValue = old->localScaleValue;
    fresh->parentPtr = old->parentPtr;
    fresh->siblingSlot = old->siblingSlot;
    fresh->children = std::move(old->children);
    fresh->childHoles = old->childHoles;
    old->children.clear();
    old->childHoles = {};
    for (Transform* child : fresh->children)
        if (child != nullptr) child->parentPtr = fresh;
    if (fresh->parentPtr != nullptr) {
        // Swapped in place, so the sibling index does not change. A root needs no swap, as root
        // lists hold game objects.
        std::replace(fresh->parentPtr->children.begin(), fresh->parentPtr->children.end(), old, fresh);
        fresh->parentPtr->childrenChange = ++hierarchyClock;
    }
    // The new Transform takes over the old one's handle slot and id, so existing handles follow it.
    auto& slot = RefDetail::slots[old->slotIndex];
    slot.object = fresh;
    fresh->slotIndex = old->slotIndex;
    fresh->slotGeneration = old->slotGeneration;
    fresh->instanceId = old->instanceId;
    // The old one gives up slot, parent and owner before it is destroyed, so it no longer claims
    // what the new one now holds.
    old->slotIndex = RefDetail::NoSlot;
    old->parentPtr = nullptr;
    old->owner = nullptr;
    fresh->changed = true;
    g.transformPtr = fresh;
    std::unique_ptr<Component> previous = std::move(g.components[0]);
    g.components[0] = std::move(replacement);
    previous.reset();
    // The world cache was not copied, so it is rebuilt from the local values on the next read.
    fresh->MarkDirty();
    for (Transform* child : fresh->children)
        if (child != nullptr) child->ParentChanged();
}

void Transform::Reflect(TypeBuilder<Transform>& type) {
    // Writes go through the setters and so get their checks and dirty marks.
    type.Base<Component>()
        .Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition, Allow::Mods)
        .Property("localRotation", &Transform::localRotation, &Transform::SetLocalRotation, Allow::Mods)
        .Property("localScale", &Transform::localScale, &Transform::SetLocalScale, Allow::Mods);
}

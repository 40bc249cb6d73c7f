/*
 * Tracks the enabled layout groups, notices when one needs a new layout, and gives subclasses the
 * tools to measure and place children. OnEnable puts a group in a shared registry; CheckForChanges
 * compares a numeric signature of its settings, size and children with the previous one and marks
 * the layout when they differ. In a rebuild, CalculateLayoutInputHorizontal must run first, as it
 * collects the children for the passes that follow.
 */
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/UiFrame.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/LayoutCache.h"
#include "engine/ui/LayoutMath.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"

namespace {

std::vector<Ref<LayoutGroup>>& Registry() {
    static std::vector<Ref<LayoutGroup>> groups;
    return groups;
}
// Disabled groups leave empty handles in the registry (removal costs no search), dropped when the
// list is next read or when they are half of it.
std::size_t& RegistryHoles() {
    static std::size_t holes = 0;
    return holes;
}

// Writes an anchor only when it differs, so placing an already placed child calls no setter.
void SetIfDifferent(RectTransform& rect, Vector2 anchor) {
    if (rect.anchorMin() != anchor) rect.SetAnchorMin(anchor);
    if (rect.anchorMax() != anchor) rect.SetAnchorMax(anchor);
}

}  // namespace

Ref<RectTransform> LayoutGroup::rectTransform() const {
    return GetComponent<RectTransform>();
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // Clearing comes before the rect check, so a group without a rect ends up with no children
    // rather than with old pointers.
    rectChildren.clear();
    const Ref<RectTransform> own = rectTransform();
    if (!own) return;
    for (int i = 0; i < own->childCount(); ++i) {
        auto* child = dynamic_cast<RectTransform*>(own->GetChild(i).Get());
        if (child == nullptr || child->Owner() == nullptr) continue;
        const GameObject& object = *child->Owner();
        if (!object.activeInHierarchy() || LayoutUtility::IgnoresLayout(object)) continue;
        rectChildren.push_back(child);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
    totalMin[axis] = min;
    totalPreferred[axis] = preferred;
    totalFlexible[axis] = flexible;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    return axis == 0 ? HorizontalAlignment(childAlignment) : VerticalAlignment(childAlignment);
}

float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
    const Ref<RectTransform> own = rectTransform();
    const float size = own ? own->rect().Size()[axis] : 0.0f;
    const float lead = static_cast<float>(axis == 0 ? padding.left : padding.top);
    const float sum = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    return LayoutMath::StartOffset(size, lead, sum, AlignmentOnAxis(axis), requiredWithoutPadding);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float scale) {
    SetIfDifferent(child, Vector2::up);
    Vector2 anchored = child.anchoredPosition();
    const float size = child.sizeDelta()[axis];
    const float pivot = child.pivot()[axis];
    // Anchored y grows upwards while `position` runs down from the top, hence the negation and the
    // 1 - pivot. Position 10, size 40, pivot 0.25 and scale 1 give x = 10 + 10 = 20 and y = -10 -
    // 30 = -40.
    anchored[axis] = axis == 0 ? position + size * pivot * scale : -position - size * (1.0f - pivot) * scale;
    if (child.anchoredPosition() != anchored) child.SetAnchoredPosition(anchored);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size, float scale) {
    SetIfDifferent(child, Vector2::up);
    Vector2 sizeDelta = child.sizeDelta();
    // Only this axis is changed, so the size set for the other axis survives. The stored size is
    // unscaled; scale enters only through the pivot offset below.
    if (sizeDelta[axis] != size) {
        sizeDelta[axis] = size;
        child.SetSizeDelta(sizeDelta);
    }
    Vector2 anchored = child.anchoredPosition();
    const float pivot = child.pivot()[axis];
    anchored[axis] = axis == 0 ? position + size * pivot * scale : -position - size * (1.0f - pivot) * scale;
    if (child.anchoredPosition() != anchored) child.SetAnchoredPosition(anchored);
}

void LayoutGroup::SetDirty() {
    if (const GameObject* object = Owner()) LayoutRebuilder::MarkLayoutForRebuild(*object);
}

// An override that does not also add these values would hide padding and alignment changes from
// CheckForChanges.
void LayoutGroup::AppendSettings(std::vector<float>& out) const {
    out.insert(out.end(), {float(padding.left), float(padding.right), float(padding.top),
                           float(padding.bottom), float(static_cast<int>(childAlignment))});
}

void LayoutGroup::Signature(std::vector<float>& out) const {
    out.clear();
    AppendSettings(out);
    const Ref<RectTransform> own = rectTransform();
    if (!own) return;
    const Rect r = own->rect();
    out.push_back(r.width);
    out.push_back(r.height);
    // Children are listed in sibling order, so swapping two changes the signature just as adding
    // or removing one does.
    for (int i = 0; i < own->childCount(); ++i) {
        const Transform* child = own->GetChild(i).Get();
        if (child == nullptr || child->Owner() == nullptr) continue;
        const GameObject& object = *child->Owner();
        // Instance ids are exact in a float up to 2^24; a clash only costs an extra rebuild.
        out.push_back(static_cast<float>(object.GetInstanceID()));
        out.push_back(object.activeInHierarchy() && !LayoutUtility::IgnoresLayout(object) ? 1.0f : 0.0f);
    }
}

void LayoutGroup::CheckForChanges() {
    Signature(scratch);
    if (scratch == lastSignature) return;
    // Swapping lets both buffers keep their storage for the next check; Signature clears scratch
    // before filling it.
    lastSignature.swap(scratch);
    SetDirty();
}

const std::vector<Ref<LayoutGroup>>& LayoutGroup::ActiveGroups() {
    auto& groups = Registry();
    std::erase_if(groups, [](const Ref<LayoutGroup>& g) { return !g; });
    // Erasing shifts the groups behind a hole, so the stored indices are renumbered; OnDisable
    // relies on them to find its slot without a search.
    for (std::size_t i = 0; i < groups.size(); ++i)
        groups[i].Get()->activeIndex = static_cast<std::int32_t>(i);
    RegistryHoles() = 0;
    return groups;
}

void LayoutGroup::OnEnable() {
    UiFrame::EnsureInstalled();
    auto& groups = Registry();
    const Ref<LayoutGroup> self(this);
    const auto at = static_cast<std::size_t>(activeIndex);
    if (activeIndex < 0 || at >= groups.size() || groups[at] != self) {
        // Compaction must come before the new index is taken, because it shrinks the list: with 10
        // entries, 6 of them holes, it leaves 4 and this group gets index 4.
        if (RegistryHoles() * 2 > groups.size()) ActiveGroups();
        activeIndex = static_cast<std::int32_t>(groups.size());
        groups.push_back(self);
    }
    // An empty signature makes the next CheckForChanges see a difference whatever the group looked
    // like before it was disabled.
    lastSignature.clear();
    SetDirty();
}

void LayoutGroup::OnDisable() {
    auto& groups = Registry();
    const auto at = static_cast<std::size_t>(activeIndex);
    // The slot is emptied only if it still holds this group, and it stays in place so that the
    // other groups' indices remain right.
    if (activeIndex >= 0 && at < groups.size() && groups[at] == Ref<LayoutGroup>(this)) {
        groups[at].Reset();
        ++RegistryHoles();
    }
    activeIndex = -1;
    rectChildren.clear();
    // The parent's layout no longer sees this group's sizes (when both are rects).
    const GameObject* object = Owner();
    if (object == nullptr || LayoutCache::Of(*object).rect == nullptr) return;
    // Marking starts at the parent, so a controller there that is not a group is also asked to
    // run.
    const Transform* parent = object->TransformPtr()->parent().Get();
    if (parent != nullptr && parent->Owner() != nullptr)
        LayoutRebuilder::MarkLayoutForRebuild(*parent->Owner());
}

void LayoutGroup::Reflect(TypeBuilder<LayoutGroup>& type) {
    // These fields are written without a setter; CheckForChanges still notices, because
    // AppendSettings includes both.
    type.Base<Behaviour>()
        .Field("padding", &LayoutGroup::padding)
        .Field("childAlignment", &LayoutGroup::childAlignment);
}

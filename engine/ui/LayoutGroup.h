#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/TextAnchor.h"

template <class T>
class TypeBuilder;

class RectTransform;

// The base of layout groups: the children that take part (active, not ignoring layout), the
// sizes the group reports to its own parent, and placing a child along an axis. Children are
// anchored to the group's top-left corner when placed.
//
// The group rebuilds when its settings, its children (added, removed, reordered, activated or
// deactivated) or its own size change: the UI frame step compares them with the last rebuild.
class LayoutGroup : public Behaviour, public ILayoutElement, public ILayoutGroup {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void CalculateLayoutInputHorizontal() override;
    float minWidth() const override { return totalMin[0]; }
    float preferredWidth() const override { return totalPreferred[0]; }
    float flexibleWidth() const override { return totalFlexible[0]; }
    float minHeight() const override { return totalMin[1]; }
    float preferredHeight() const override { return totalPreferred[1]; }
    float flexibleHeight() const override { return totalFlexible[1]; }

    // Queues a rebuild of the layout this group belongs to.
    void SetDirty();
    // Queues a rebuild when the settings, children or size differ from the last check.
    void CheckForChanges();
    Ref<RectTransform> rectTransform() const;

    // Enabled groups, for the per-frame change check.
    static const std::vector<Ref<LayoutGroup>>& ActiveGroups();

    static void Reflect(TypeBuilder<LayoutGroup>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
    void OnEnable() override;
    void OnDisable() override;

    // The settings of the subclass, compared each frame to notice changes made by code.
    virtual void AppendSettings(std::vector<float>& out) const;

    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    float AlignmentOnAxis(int axis) const;
    float StartOffset(int axis, float requiredWithoutPadding) const;
    // Places the child's pivot `position` from the group's leading edge on the axis, optionally
    // also setting its size (in the child's own units; `scale` is its scale on that axis).
    static void SetChildAlongAxis(RectTransform& child, int axis, float position, float scale);
    static void SetChildAlongAxis(RectTransform& child, int axis, float position, float size, float scale);

    std::vector<RectTransform*> rectChildren;  // valid during one rebuild only

private:
    void Signature(std::vector<float>& out) const;

    float totalMin[2] = {0, 0};
    float totalPreferred[2] = {0, 0};
    float totalFlexible[2] = {0, 0};
    std::vector<float> lastSignature;
    std::int32_t activeIndex = -1;  // place in ActiveGroups' list, -1 when not in it
    std::vector<float> scratch;
};

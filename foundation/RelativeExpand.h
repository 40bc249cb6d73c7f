#pragma once
#include "engine/scene/Behaviour.h"
#include "foundation/OrientationListener.h"

template <class T>
class TypeBuilder;
class RectTransform;

namespace Orvex {

// Sizes a rectangle to what its siblings leave of its parent, across (expandWidth) or down.
// Across, each sibling counts its width times its horizontal scale; down, its height times its
// vertical scale squared (summed and/or the largest), as the screens were built against. Runs when
// enabled (expandOnEnable) and, with expandOnOrientationChange, after every orientation change
// while enabled.
class RelativeExpand : public Behaviour {
public:
    float offset = 0;
    bool alwaysExpandInEditor = true;  // edit-time preview; not used while playing
    bool expandOnEnable = true;
    bool expandWidth = false;
    bool expandOnOrientationChange = false;
    bool _eventRegistered = false;
    bool useSizeDeltaForParent = false;
    bool useSizeDeltaForSibling = false;
    bool calculateOnlyEnabledSiblings = false;
    bool sumChildSizes = false;
    bool useMaxChildSize = false;

    void Expand();

    static void Reflect(TypeBuilder<RelativeExpand>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
    void OnEnable() override;
    void OnDisable() override;

private:
    bool Fetch();

    Ref<RectTransform> rectTransform;
    Ref<RectTransform> parentRect;
    OrientationListener listener;
};

}  // namespace Orvex

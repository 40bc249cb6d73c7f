#pragma once
#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/LayoutInterfaces.h"

template <class T>
class TypeBuilder;

// Keeps its rectangle at an aspect ratio (width / height): one side follows the other, or the
// rectangle fits inside or covers its parent.
class AspectRatioFitter : public Behaviour, public ILayoutSelfController {
public:
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };

    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1.0f;

    void SetLayoutHorizontal() override { UpdateRect(); }
    void SetLayoutVertical() override { UpdateRect(); }
    // Applies the mode now.
    void UpdateRect();

    static void Reflect(TypeBuilder<AspectRatioFitter>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::Late); }
    void OnEnable() override { UpdateRect(); }
    // Follows changes of the parent's size, the mode and the ratio.
    void LateUpdate() override;

private:
    Vector2 lastParentSize{-1.0f, -1.0f};
    Vector2 lastOwnSize{-1.0f, -1.0f};
    AspectMode lastMode = AspectMode::None;
    float lastRatio = -1.0f;
};

#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/ui/LayoutInterfaces.h"

template <class T>
class TypeBuilder;

// Sizes its own rectangle to the minimum or preferred size of its content (the layout
// elements on its object: a text, an image, a layout group) on each axis it fits.
class ContentSizeFitter : public Behaviour, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    void SetDirty();

    static void Reflect(TypeBuilder<ContentSizeFitter>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }

private:
    void Fit(int axis);
};

#pragma once
#include <cstdint>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"

template <class T>
class TypeBuilder;
class RectTransform;

namespace Orvex {

// Sizes its rectangle to the run of its children along one or both axes: each child adds its
// size plus the gap |position| - |previous child's size| (the previous size, not its far edge,
// which is how the screens were laid out). Children that ignore layout are skipped; inactive
// ones count. Runs only when Fit is called.
class BetterContentSizeFitter : public Behaviour {
public:
    enum class FitDirection : std::int32_t { Any = 0, Horizontal = 1, Vertical = 2, Both = 3 };

    FitDirection fitDirection = FitDirection::Any;
    Event<> onFit;

    // Working values of the last fit.
    float _totalWidth = 0, _lastWidth = 0, _width = 0, _xPos = 0, _spaceBetweenX = 0;
    float _totalHeight = 0, _lastHeight = 0, _height = 0, _yPos = 0, _spaceBetweenY = 0;

    // Fits the axes of fitDirection (Both: horizontal, then vertical), then raises onFit.
    void Fit();

    static void Reflect(TypeBuilder<BetterContentSizeFitter>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }

private:
    void FitHorizontal();
    void FitVertical();
    Ref<RectTransform> OwnRect();

    Ref<RectTransform> rectTransform;
};

}  // namespace Orvex

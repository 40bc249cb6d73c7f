#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Coroutine.h"
#include "engine/scene/Event.h"

template <class T>
class TypeBuilder;
class GridLayoutGroup;

namespace Orvex {

// Square grid cells that fill the grid's width: cell = (width - paddings - x spacing x (n - 1)) / n
// for the n children that are active and do not ignore layout. With none counted, nothing changes.
// With fitOnEnable, enabling runs a four-frame settle routine that also toggles the parent's second
// child to make the surrounding layout notice the new cells.
class GridLayoutElementSizeFitter : public Behaviour {
public:
    Event<> onFitChildren;
    bool fitOnEnable = false;
    int _childCountToCalculate = 0;

    void FitChildren();
    int CountChildren();

    static void Reflect(TypeBuilder<GridLayoutElementSizeFitter>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
    void OnEnable() override;

private:
    Ref<GridLayoutGroup> Grid();
    Coroutine FitOnEnable();

    Ref<GridLayoutGroup> grid;
};

}  // namespace Orvex

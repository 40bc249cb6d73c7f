#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class Image;

namespace Orvex {

// A looping loading bar: its image sweeps from x -400 toward 600, covering half a physics step's
// length of the remaining way each frame (so it slows as it goes), and starts over at -400 once
// past 400.
class LoadBarAnimate : public Behaviour {
public:
    Ref<Image> bar;
    float pos = 0;

    static constexpr float StartX = -400.0f;
    static constexpr float TargetX = 600.0f;
    static constexpr float RestartAfterX = 400.0f;

    static void Reflect(TypeBuilder<LoadBarAnimate>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::Update); }
    void OnEnable() override;
    void Update() override;
};

}  // namespace Orvex

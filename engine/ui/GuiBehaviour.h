#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"

// A behaviour that draws with the immediate-mode interface (GUI): while it is active and enabled,
// the drawing phase calls its OnGUI step once per frame, after the canvases' frame step.
// A subclass that overrides OnEnable or OnDisable calls this class's too.
class GuiBehaviour : public Behaviour {
public:
    // Records this frame's immediate-mode drawing (GUI::TextArea ...).
    virtual void OnGUI() = 0;

    // The behaviours enabled now, in the order they were enabled.
    static std::vector<Ref<GuiBehaviour>> Enabled();

protected:
    GuiBehaviour() = default;
    void OnEnable() override;
    void OnDisable() override;
};

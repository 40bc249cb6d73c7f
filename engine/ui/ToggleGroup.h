#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

class Toggle;

// Keeps at most one of its toggles on; with allowSwitchOff false, exactly one once any is on.
class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;

    // Turns every other toggle of the group off (notifying them when asked).
    void NotifyToggleOn(Ref<Toggle> toggle, bool notify = true);
    void RegisterToggle(Ref<Toggle> toggle);
    void UnregisterToggle(Ref<Toggle> toggle);
    bool AnyTogglesOn() const;
    std::vector<Ref<Toggle>> ActiveToggles() const;
    Ref<Toggle> GetFirstActiveToggle() const;
    // Only when switching off is allowed.
    void SetAllTogglesOff(bool notify = true);
    // With allowSwitchOff false: turns the first toggle on when none is, and keeps only the
    // first on when several are.
    void EnsureValidState();

    static void Reflect(TypeBuilder<ToggleGroup>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
    void Start() override { EnsureValidState(); }
    void OnEnable() override { EnsureValidState(); }

private:
    std::vector<Ref<Toggle>> toggles;
};

#pragma once
#include <memory>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "foundation/AniMateExtension.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// Runs the tween extensions set in the scene: those triggered by Enable when it is enabled, by
// Disable when it is disabled, by Start once after creation, each in list order; Call ones only
// through ExecuteExtension.
class AniMateComponent : public Behaviour {
public:
    // One of AniMateMoveExtension, AniMateScaleExtension, AniMateRotateExtension or
    // AniMateAnchoredMoveExtension per entry (a polymorphic list in scene data).
    std::vector<std::shared_ptr<AniMateExtension>> aniMateExtensions;

    // Executes the extension at that index whatever its trigger (for scene-bound events); an
    // index outside the list is logged and ignored.
    void ExecuteExtension(int index);

    static void Reflect(TypeBuilder<AniMateComponent>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
    void OnEnable() override { ExecuteTriggered(TriggerState::Enable); }
    void OnDisable() override { ExecuteTriggered(TriggerState::Disable); }
    void Start() override { ExecuteTriggered(TriggerState::Start); }

private:
    void ExecuteTriggered(TriggerState trigger);
};

}  // namespace Orvex

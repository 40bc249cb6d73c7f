#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// The trigger volume of a roadside service point. While the player's truck (layer 8) is inside,
// its window is open (sleep, fuel, repair) or the job offer is shown, and the point's own marker
// child is hidden.
class ColliderTrigger : public Behaviour {
public:
    enum class TriggerType { Sleep = 0, Fuel = 1, Repair = 2, Job = 3 };
    static constexpr int PlayerLayer = 8;
    // The plain preference holding the job point's number while the truck is at it.
    static constexpr const char* JobPointKey = "s83fdfOos";

    TriggerType Type = TriggerType::Sleep;
    bool entered = false;

    // The marker child of the type: "Sleep", "Fuel", "Repair" or "GetJob".
    static const char* ChildName(TriggerType type);

    static void Reflect(TypeBuilder<ColliderTrigger>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
    void OnEnable() override;
    void OnTriggerEnter(Ref<Physics::Collider> other) override;
    void OnTriggerExit(Ref<Physics::Collider> other) override;

private:
    void SetOwnChildActive(bool active);
    void SetShowJobs(bool active);
    int JobPointNumber() const;
};

}  // namespace Orvex

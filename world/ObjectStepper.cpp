#include "world/ObjectStepper.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "foundation/Utils.h"

namespace Orvex {

void ObjectStepper::Switch(const std::vector<Ref<GameObject>>& items, bool on) {
    for (const Ref<GameObject>& item : items)
        if (item) item->SetActive(on);
}

void ObjectStepper::OnEnable() {
    stepRoutines.clear();
    for (const auto& [step, items] : steps)
        for (const Ref<GameObject>& item : items) {
            if (!item) return;  // a broken list: no stepping
            item->SetActive(false);
        }
    initializing = StartCoroutine(InitializeRoutine());
}

void ObjectStepper::OnDisable() {
    // Disabling stops the routines themselves; only the handles are left to drop.
    stepRoutines.clear();
}

Coroutine ObjectStepper::InitializeRoutine() {
    bool first = true;
    std::vector<int> order;
    for (const auto& [step, items] : steps) order.push_back(step);
    for (const int step : order) {
        if (!first) co_await Utils::GetWaitFromPool(onTime);
        first = false;
        stepRoutines.push_back(StartCoroutine(StepRoutine(step)));
    }
}

Coroutine ObjectStepper::StepRoutine(int step) {
    while (true) {
        if (const auto* items = steps.Find(step)) Switch(*items, true);
        co_await Utils::GetWaitFromPool(onTime);
        if (const auto* items = steps.Find(step)) Switch(*items, false);
        co_await Utils::GetWaitFromPool(offTime);
    }
}

void ObjectStepper::Reflect(TypeBuilder<ObjectStepper>& type) {
    type.Base<Behaviour>()
        .Field("onTime", &ObjectStepper::onTime)
        .Field("offTime", &ObjectStepper::offTime)
        .Field("steps", &ObjectStepper::steps);
}

}  // namespace Orvex

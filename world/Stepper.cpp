#include "world/Stepper.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Reflection.h"
#include "foundation/Utils.h"

namespace Orvex {

void Stepper::Switch(const std::vector<Ref<MeshRenderer>>& items, bool on) {
    for (const Ref<MeshRenderer>& item : items)
        if (item) item->SetEnabled(on);
}

void Stepper::OnEnable() {
    stepRoutines.clear();
    for (const auto& [step, items] : steps)
        for (const Ref<MeshRenderer>& item : items) {
            if (!item) return;  // a broken list: no stepping
            item->SetEnabled(false);
        }
    initializing = StartCoroutine(InitializeRoutine());
}

void Stepper::OnDisable() {
    // Disabling stops the routines themselves; only the handles are left to drop.
    stepRoutines.clear();
}

Coroutine Stepper::InitializeRoutine() {
    bool first = true;
    std::vector<int> order;
    for (const auto& [step, items] : steps) order.push_back(step);
    for (const int step : order) {
        if (!first) co_await Utils::GetWaitFromPool(onTime);
        first = false;
        stepRoutines.push_back(StartCoroutine(StepRoutine(step)));
    }
}

Coroutine Stepper::StepRoutine(int step) {
    while (true) {
        if (const auto* items = steps.Find(step)) Switch(*items, true);
        co_await Utils::GetWaitFromPool(onTime);
        if (const auto* items = steps.Find(step)) Switch(*items, false);
        co_await Utils::GetWaitFromPool(offTime);
    }
}

void Stepper::Reflect(TypeBuilder<Stepper>& type) {
    type.Base<Behaviour>()
        .Field("onTime", &Stepper::onTime)
        .Field("offTime", &Stepper::offTime)
        .Field("steps", &Stepper::steps);
}

}  // namespace Orvex

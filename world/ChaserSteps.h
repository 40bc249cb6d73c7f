#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"
#include "foundation/SerializableDictionary.h"
#include "foundation/Utils.h"

namespace Orvex {

// The stepping shared by the chaser lights over objects and over renderers: `Switch(items, on)`
// shows or hides one step's items. Each step is lit for `onTime`, then dark for `offTime`, and
// neighbouring steps start `onTime` apart; a missing entry in a step leaves the stepping off.
template <class Item, class Switch>
class ChaserSteps {
public:
    using Steps = SerializableDictionary<int, std::vector<Ref<Item>>>;

    // All items hidden, then the steps started one after another; nothing starts on a broken list.
    void Start(Behaviour& owner, const Steps& steps, const float& onTime, const float& offTime) {
        routines.clear();
        for (const auto& [step, items] : steps)
            for (const Ref<Item>& item : items) {
                if (!item) return;
                Switch::Set(*item, false);
            }
        owner.StartCoroutine(StartRoutine(owner, steps, onTime, offTime));
    }
    // Disabling the owner stops the routines themselves; only the handles are left to drop.
    void Stop() { routines.clear(); }
    int running() const { return int(routines.size()); }

private:
    static void SetAll(const Steps& steps, int step, bool on) {
        if (const auto* items = steps.Find(step))
            for (const Ref<Item>& item : *items)
                if (item) Switch::Set(*item, on);
    }
    Coroutine StartRoutine(Behaviour& owner, const Steps& steps, const float& onTime, const float& offTime) {
        bool first = true;
        std::vector<int> order;
        for (const auto& [step, items] : steps) order.push_back(step);
        for (const int step : order) {
            if (!first) co_await Utils::GetWaitFromPool(onTime);
            first = false;
            routines.push_back(owner.StartCoroutine(StepRoutine(steps, step, onTime, offTime)));
        }
    }
    static Coroutine StepRoutine(const Steps& steps, int step, const float& onTime, const float& offTime) {
        while (true) {
            SetAll(steps, step, true);
            co_await Utils::GetWaitFromPool(onTime);
            SetAll(steps, step, false);
            co_await Utils::GetWaitFromPool(offTime);
        }
    }
    std::vector<CoroutineHandle> routines;
};

}  // namespace Orvex

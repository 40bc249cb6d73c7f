/*
 * Finishes a shared spawn once: the first Succeed or Fail wins, later ones are ignored, and the
 * waiting calls run in the order they were added.
 */
#include "traffic/StaticVehicleSpawn.h"

namespace Orvex {

StaticVehicleSpawn::StaticVehicleSpawn() : state(std::make_shared<State>()) {}

void StaticVehicleSpawn::OnCompleted(std::function<void(const StaticVehicleSpawn&)> call) const {
    if (state->done) {
        call(*this);
        return;
    }
    state->calls.push_back(std::move(call));
}

void StaticVehicleSpawn::Succeed(Ref<GameObject> vehicle) const {
    if (state->done) return;
    state->result = vehicle;
    Finish();
}

void StaticVehicleSpawn::Fail(std::string why) const {
    if (state->done) return;
    state->error = std::move(why);
    Finish();
}

// With done set first, an OnCompleted made from inside a call runs at once instead of joining the
// list already taken.
void StaticVehicleSpawn::Finish() const {
    state->done = true;
    const auto calls = std::move(state->calls);
    state->calls.clear();
    for (const auto& call : calls) call(*this);
}

}  // namespace Orvex

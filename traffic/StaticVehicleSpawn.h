#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace Orvex {

// The handle of one parked-vehicle spawn (TrafficVehiclesBuilder::AddStaticTrafficVehicle): it
// finishes on the main thread in a later frame with the vehicle's object, or with the error that
// stopped it. Copies of a handle share one spawn.
class StaticVehicleSpawn {
public:
    StaticVehicleSpawn();

    bool IsDone() const { return state->done; }
    // The vehicle's object; empty until done, after an error, or once it was destroyed.
    Ref<GameObject> Result() const { return state->result; }
    // Empty unless the spawn failed.
    const std::string& Error() const { return state->error; }
    // Runs `call` when the spawn finishes, or at once when it already has.
    void OnCompleted(std::function<void(const StaticVehicleSpawn&)> call) const;

    // The builder's side: finishes the spawn with a vehicle or an error.
    void Succeed(Ref<GameObject> vehicle) const;
    void Fail(std::string why) const;

private:
    struct State {
        bool done = false;
        Ref<GameObject> result;
        std::string error;
        std::vector<std::function<void(const StaticVehicleSpawn&)>> calls;
    };
    void Finish() const;
    std::shared_ptr<State> state;
};

}  // namespace Orvex

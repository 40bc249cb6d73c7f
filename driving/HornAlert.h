#pragma once
#include <optional>

#include "engine/scene/Ref.h"

namespace Orvex {

class VehicleController;

// What a sounding horn does to the traffic: the vehicles just ahead of the player's truck are
// warned, and one of them may answer with its own horn after the traffic's delay. The horn button
// of the cab panel and the held horn of the controls window share it, each with its own pending
// answer.
class HornAlert {
public:
    static void WarnAhead(const Ref<VehicleController>& truck);
    // The delay of an answer when the traffic's chance says one comes; nothing otherwise.
    static std::optional<float> AnswerDelay();
    // The traffic vehicle that can answer sounds its horn.
    static void Answer(const Ref<VehicleController>& truck);
};

}  // namespace Orvex

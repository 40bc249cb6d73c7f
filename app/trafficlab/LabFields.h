#pragma once
#include <string>

#include "engine/core/Result.h"

class Component;

namespace TrafficLab {

// Writes one field of a component by its dotted name ("trafficSpawning.spawnArea",
// "aiState.parked"): the field's records are read, the named value replaced and the whole field
// written back, references kept as they are. The value is read as JSON (numbers, true, false,
// arrays) and otherwise as text.
class LabFields {
public:
    static Result<void> Set(Component& component, const std::string& dotted, const std::string& value);
};

}  // namespace TrafficLab

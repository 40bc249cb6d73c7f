#pragma once
#include <string>
#include <vector>

#include "app/trafficlab/LabOptions.h"
#include "engine/core/Result.h"

namespace TrafficLab {

// The lab's steps as the command line gives them: each name with the words it takes, checked
// before anything loads, so that a bad command line changes nothing.
class StepSyntax {
public:
    // Splits the words after the options into steps; fails naming the first word that is not a
    // step or a step whose words do not fit it.
    static Result<std::vector<std::vector<std::string>>> Parse(const std::vector<std::string>& words);
    // One line per step with its words, for the usage text.
    static std::string Help();
    static bool IsStep(const std::string& word);
};

}  // namespace TrafficLab

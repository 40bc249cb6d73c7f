/*
 * Turns the words of a command line into steps by looking each one up in a list of step kinds. A
 * parsed step points into the table's own list, so the table must outlive the steps, and an Add
 * after Parse can move the list and leave those pointers dangling.
 */
#include "StepTable.h"

#include <algorithm>

void StepTable::Add(Kind kind) {
    kinds.push_back(std::move(kind));
}

const StepTable::Kind* StepTable::Find(std::string_view name) const {
    // With two kinds of one name, the first added is found.
    const auto found =
        std::find_if(kinds.begin(), kinds.end(), [name](const Kind& kind) { return kind.name == name; });
    return found == kinds.end() ? nullptr : &*found;
}

std::optional<std::vector<StepTable::Step>> StepTable::Parse(const std::vector<std::string>& words,
                                                             std::string& error) const {
    std::vector<Step> steps;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const Kind* kind = Find(words[i]);
        if (kind == nullptr) {
            error = "unknown step: " + words[i];
            return std::nullopt;
        }
        Step step{kind, {}};
        for (int n = 0; n < kind->required; ++n) {
            if (i + 1 >= words.size()) {
                error = "\"" + kind->name + "\" needs " + std::to_string(kind->required) + " argument(s)";
                return std::nullopt;
            }
            // Required words are taken unseen, even when one is the name of a step.
            step.arguments.push_back(words[++i]);
        }
        // Stops at the first word that names a step, so an optional argument can't swallow the
        // next step.
        for (int n = 0; n < kind->optional && i + 1 < words.size() && !Find(words[i + 1]); ++n)
            step.arguments.push_back(words[++i]);
        if (kind->check) {
            error = kind->check(step.arguments);
            if (!error.empty()) {
                error = "\"" + kind->name + "\": " + error;
                return std::nullopt;
            }
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

std::string StepTable::Usage() const {
    std::string text;
    for (const Kind& kind : kinds) text += kind.usage;
    return text;
}

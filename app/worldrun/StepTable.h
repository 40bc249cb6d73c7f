#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class WorldRun;

// The steps worldrun knows: each with its arguments, a usage line and what it does. Groups of
// steps add themselves (ChainSteps.h, DriveSteps.h, EngineSteps.h), so later ones come in files
// of their own.
class StepTable {
public:
    using Arguments = std::vector<std::string>;
    struct Kind {
        std::string name;
        int required = 0;  // arguments always taken
        int optional = 0;  // taken after those while the next word is not a step
        std::string usage;
        // An error text for arguments that cannot run; empty when they can.
        std::function<std::string(const Arguments&)> check;
        // False (after printing why) when the run cannot go on.
        std::function<bool(WorldRun&, const Arguments&)> run;
    };
    struct Step {
        const Kind* kind = nullptr;
        Arguments arguments;
    };

    void Add(Kind kind);
    const Kind* Find(std::string_view name) const;
    // The steps of a command line, or nothing with `error` set.
    std::optional<std::vector<Step>> Parse(const std::vector<std::string>& words, std::string& error) const;
    // The usage lines, in the order the steps were added.
    std::string Usage() const;

private:
    std::vector<Kind> kinds;
};

#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "engine/ui/PointerSimulator.h"

// The gameflow steps of a run in "World": run, goto TARGET, confirm, run-set FIELD N, health H,
// summary and continue. `run` prints name=value lines, `summary` the summary window's rows; the
// others act as the game's own callers do (the base menu's tab, the job window's start, the
// roadside events, a collision, the continue button) and say what they did.
class RunSteps {
public:
    // The number of arguments of a run step, or -1 for another name.
    static int Arguments(std::string_view name);

    RunSteps(std::FILE* out, std::function<void()> tick) : out(out), tick(std::move(tick)) {}
    // Runs one step; false (after printing why) when it cannot run.
    bool Run(const std::string& name, const std::string& argument, const std::string& value);

private:
    bool PrintRun();
    bool GoTo(const std::string& target);
    bool Confirm();
    bool SetRunField(const std::string& field, const std::string& value);
    bool SetHealth(const std::string& value);
    bool PrintSummary();
    bool Continue();
    void Line(const std::string& name, const std::string& value);
    bool Fail(const std::string& why);

    std::FILE* out;
    std::function<void()> tick;
    PointerSimulator finger{2, true, false};
    std::size_t advertCallsSeen = 0;
};

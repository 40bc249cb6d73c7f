#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "EventLog.h"
#include "ProbeDrive.h"
#include "StepTable.h"

// One worldrun: "Start", then "World" loaded as the game does, a probe truck at the depot's
// "Dealer" and the steps, on the engine's virtual clock of 1/60 s frames.
class WorldRun {
public:
    static constexpr float FrameSeconds = 1.0f / 60.0f;

    explicit WorldRun(std::FILE* out);
    ~WorldRun();

    // Loads "World", places the probe, then runs the steps; false (after printing why) when one
    // cannot run.
    bool Run(const std::vector<StepTable::Step>& steps);

    void Tick();
    long long frame() const { return frames; }
    std::FILE* output() const { return out; }
    // Prints one line.
    void Print(const std::string& line);
    // Prints the reason and returns false.
    bool Fail(const std::string& reason);

    ProbeDrive& probe() { return *player; }
    // The remote player's probe, made at the player probe's place on first use.
    ProbeDrive& otherProbe();
    EventLog& events() { return eventLog; }

private:
    bool TickUntilScene(const std::string& scene);
    bool LoadWorld();

    std::FILE* out;
    long long frames = 0;
    std::unique_ptr<ProbeDrive> player;
    std::unique_ptr<ProbeDrive> other;
    EventLog eventLog;
};

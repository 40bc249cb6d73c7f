#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "NewGameSteps.h"
#include "RunSteps.h"
#include "ServicesSteps.h"
#include "engine/input/KeyCode.h"

// Runs the steps of a gameflow command line on the engine's virtual clock (frames of 1/60 s) and
// prints what happens: scene loads, fade ends, pauses and resumes, each with its frame number.
// Steps: world, menu, pause, resume, frames N, money ±N, energy ID ±N, card ID ±N, profile,
// console LINE, log TEXT, exception TEXT, overlay, the settings steps (SettingsSteps.h) and the
// main menu and services steps (ServicesSteps.h) and the run steps (RunSteps.h).
class FlowRunner {
public:
    struct Step {
        std::string name;
        std::string id;        // energy and card; the line or text of console, log and exception
        long long number = 0;  // frames, money, energy, card
        std::string value;     // the option of pick and the value of slide (id holds the key)
    };

    // The steps, or nothing with `error` set.
    static std::optional<std::vector<Step>> Parse(const std::vector<std::string>& words, std::string& error);

    explicit FlowRunner(std::FILE* out)
        : out(out),
          services(out, [this] { Tick(); }),
          runSteps(out, [this] { Tick(); }),
          newGameSteps(out, [this] { Tick(); }) {}
    // Loads "Start", then runs the steps; false (after printing why) when one cannot run.
    bool Run(const std::vector<Step>& steps);

private:
    bool RunStep(const Step& step);
    bool RunDeveloperStep(const Step& step);
    // A key down for one frame, typing `typed` with it, then up for one frame.
    void Press(KeyCode key, std::string_view typed = {});
    void Tick();
    bool TickUntilScene(const std::string& scene);
    void Print(const std::string& text);
    void WatchFade();

    std::FILE* out;
    long long frame = 0;
    bool fadeWasPlaying = false;
    ServicesSteps services;
    RunSteps runSteps;
    NewGameSteps newGameSteps;
};

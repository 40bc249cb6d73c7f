#pragma once
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioRenderer.h"

// Runs the steps of a radioplay command line on "World": presses the radio's operations as its
// panel does, picks countries in the drop-down, runs frames on the real clock while rendering the
// mix, and prints the radio's state and the mix's level.
class RadioPlay {
public:
    struct Step {
        std::string name;
        std::string text;   // country: the code; mode: default|custom; add and remove: the name
        std::string url;    // add: the address
        double number = 0;  // volume, seconds
    };

    static std::optional<std::vector<Step>> Parse(const std::vector<std::string>& words, std::string& error);

    explicit RadioPlay(std::FILE* out) : out(out) {}
    // Loads "World", then runs the steps; false (after printing why) when one cannot run.
    bool Run(const std::vector<Step>& steps);

private:
    bool RunStep(const Step& step);
    // Frames on the real clock until `done` holds or `seconds` pass.
    void RunFrames(double seconds, const std::function<bool()>& done = {});
    bool Country(const std::string& code);
    void State();
    void Level();
    void Fail(const std::string& why);

    std::FILE* out;
    AudioRenderer renderer{48000};
    std::vector<float> block;
    std::deque<float> lastSecond;  // interleaved stereo, at most one second
    std::chrono::steady_clock::time_point lastFrame;
    int successes = 0;
    int failures = 0;
};

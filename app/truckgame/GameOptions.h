#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The game's command line.
struct GameOptions {
    std::optional<long long> frames;                  // --frames N: stop after N frames
    std::optional<double> seconds;                    // --seconds S: stop after S seconds of real time
    std::optional<std::filesystem::path> dataDir;     // --data-dir DIR: the persistent data folder
    std::optional<std::filesystem::path> assets;      // --assets DIR: the assets folder
    std::optional<std::filesystem::path> screenshot;  // --screenshot FILE.png: the last frame, on exit
    bool headless = false;                            // --headless: no window even with a display
    bool log = false;                                 // --log: print the whole engine log
    bool help = false;                                // --help

    // Parses the arguments after the program name; nothing (with `error` set) on a bad one.
    static std::optional<GameOptions> Parse(const std::vector<std::string>& arguments, std::string& error);
    static const char* Usage();
};

/*
 * Turns the words after the program name into a GameOptions value or into one error message. Parse
 * makes a single pass, and an option that takes a value consumes the following word as well. It
 * stops at the first bad word, so the caller gets one reason and no half-filled options. Nothing
 * is printed or applied here: even --help only sets a flag, and a bad word after it is still an
 * error.
 */
#include "GameOptions.h"

#include "engine/core/Invariant.h"

#include <cmath>

const char* GameOptions::Usage() {
    return "usage: truckgame [--frames N] [--seconds S] [--data-dir DIR] [--assets DIR] [--headless]\n"
           "                 [--screenshot FILE.png] [--log]\n"
           "  --frames N      stop after N frames\n"
           "  --seconds S     stop after S seconds\n"
           "  --data-dir DIR  persistent data folder (default $XDG_DATA_HOME/truckgame or "
           "~/.local/share/truckgame)\n"
           "  --assets DIR    assets folder\n"
           "  --headless      no window, even with a display (also without one)\n"
           "  --screenshot F  write the window's last frame to the PNG file F on exit\n"
           "  --log           print the engine log\n"
           "Without --frames or --seconds the game runs until interrupted.\n";
}

std::optional<GameOptions> GameOptions::Parse(const std::vector<std::string>& arguments, std::string& error) {
    GameOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (name == "--log") {
            options.log = true;
        } else if (name == "--headless") {
            options.headless = true;
        } else if (name == "--help" || name == "-h") {
            options.help = true;
        } else if (name == "--frames" || name == "--seconds" || name == "--data-dir" || name == "--assets" ||
                   name == "--screenshot") {
            // The following word is taken as the value whatever it looks like, so "--frames --log"
            // fails with "--log" quoted as a bad number.
            if (!hasValue) {
                error = name + " needs a value";
                return std::nullopt;
            }
            const std::string& value = arguments[++i];
            if (name == "--frames") {
                options.frames = Invariant::ParseLong(value);
                // The empty result of a failed parse is tested first, before the number is read.
                // Zero is accepted and differs from leaving the option out, which keeps the
                // optional empty.
                if (!options.frames || *options.frames < 0) {
                    error = "--frames needs a whole number from 0, not \"" + value + "\"";
                    return std::nullopt;
                }
            } else if (name == "--seconds") {
                options.seconds = Invariant::ParseDouble(value);
                // The isfinite test is needed for NaN as well as infinity: NaN < 0 is false, so
                // the range test alone would let it through.
                if (!options.seconds || !std::isfinite(*options.seconds) || *options.seconds < 0) {
                    error = "--seconds needs a number from 0, not \"" + value + "\"";
                    return std::nullopt;
                }
            } else if (value.empty()) {
                error = name + (name == "--screenshot" ? " needs a file" : " needs a folder");
                return std::nullopt;
            } else if (name == "--screenshot") {
                options.screenshot = value;
            } else if (name == "--data-dir") {
                options.dataDir = value;
            } else {
                options.assets = value;
            }
        } else {
            error = "unknown option \"" + name + "\"";
            return std::nullopt;
        }
    }
    return options;
}

/*
 * Turns a list of words into steps and plays them against the radio in the scene "World", printing
 * the results to `out`. Parse only reads the words; Run loads the scene, finds the radio and gives
 * the steps to RunStep in order, stopping at the first that fails. Engine time passes only inside
 * RunFrames, which ticks the engine, renders the sound and keeps its latest second. State and
 * Level then report on what those frames left behind: the radio's fields, the counted load events
 * and the kept sound.
 */
#include "RadioPlay.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <thread>

#include "app/toolkit/NumberOption.h"
#include "engine/audio/AudioMeter.h"
#include "engine/core/Invariant.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Find.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Dropdown.h"
#include "garage/Radio.h"
#include "garage/RadioCountriesDropdown.h"

using Orvex::Radio;
using Orvex::RadioCountriesDropdown;

namespace {
// The longest wait for the radio to initialize and for the country list to fill.
constexpr double StartSeconds = 10.0;
constexpr double SettleSeconds = 15.0;  // past the stream opening's limit

const char* ModeName(Radio::RadioMode mode) {
    switch (mode) {
        case Radio::RadioMode::Undefined:
            return "Undefined";
        case Radio::RadioMode::DefaultRadio:
            return "DefaultRadio";
        case Radio::RadioMode::CustomRadio:
            return "CustomRadio";
        case Radio::RadioMode::MusicPlayer:
            return "MusicPlayer";
    }
    // Reached only by a value that matches none of the enumerators.
    return "?";
}

std::string Upper(std::string text) {
    // std::toupper is undefined for negative values other than EOF, so the character goes through
    // unsigned char first.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
}  // namespace

// Reads each step's name and then as many words as that step takes. The first mistake ends the
// parse with `error` set, so no partial list is returned. No words at all give an empty list,
// which is valid.
std::optional<std::vector<RadioPlay::Step>> RadioPlay::Parse(const std::vector<std::string>& words,
                                                             std::string& error) {
    std::vector<Step> steps;
    for (std::size_t i = 0; i < words.size(); ++i) {
        Step step{words[i], {}, {}, 0};
        // Takes the following word and moves `i` past it, so the loop does not read an operand as
        // a step. At the end of the words it sets `error` itself, and callers just return.
        const auto next = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= words.size()) {
                error = step.name + " needs " + what;
                return std::nullopt;
            }
            return words[++i];
        };
        const std::string& name = step.name;
        // These steps take no operand; the empty branch keeps them from being refused as unknown.
        if (name == "start" || name == "play" || name == "stop" || name == "next" || name == "previous" ||
            name == "state" || name == "level") {
        } else if (name == "volume" || name == "seconds") {
            const auto text = next("a number");
            if (!text) return std::nullopt;
            // The wide range for volume lets values such as -5 or 200 reach SetVolume as typed.
            const auto value = name == "volume" ? NumberOption::Real(name, *text, -1000.0, 1000.0)
                                                : NumberOption::Real(name, *text, 0.0, 3600.0);
            if (!value) {
                error = value.Error();
                return std::nullopt;
            }
            step.number = value.Value();
        } else if (name == "country" || name == "remove") {
            const auto text = next(name == "country" ? "a country code" : "a station name");
            if (!text) return std::nullopt;
            step.text = *text;
        } else if (name == "mode") {
            const auto text = next("default or custom");
            if (!text) return std::nullopt;
            if (*text != "default" && *text != "custom") {
                error = "mode is default or custom, not " + *text;
                return std::nullopt;
            }
            step.text = *text;
        } else if (name == "add") {
            const auto station = next("a name and an address");
            // The address is asked for only if the name was there, so the first message survives.
            // "add" alone reports "a name and an address", while "add Rock" reports "an address".
            const auto url = station ? next("an address") : std::nullopt;
            if (!station || !url) return std::nullopt;
            step.text = *station;
            step.url = *url;
        } else {
            error = "unknown step " + name;
            return std::nullopt;
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

// Lets engine time pass for `seconds` or until `done` returns true. The limit is tested after the
// body, so even zero seconds runs one frame, and `done` is first asked after a frame. Callers are
// not told which of the two ended the wait.
void RadioPlay::RunFrames(double seconds, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        // Frames are spaced 16666 microseconds apart, measured from the previous one. After a slow
        // frame that moment has already passed, the sleep returns at once, and lost frames are not
        // made up.
        std::this_thread::sleep_until(lastFrame + std::chrono::microseconds(1000000 / 60));
        const auto now = std::chrono::steady_clock::now();
        // A long stall counts as a quarter of a second at most. The sound block is sized from the
        // same capped value, so engine time and rendered sound advance together.
        const double elapsed = std::min(std::chrono::duration<double>(now - lastFrame).count(), 0.25);
        lastFrame = now;
        Engine::Tick(static_cast<float>(elapsed));
        // The mix of the time that passed, as the window's sound output would queue it.
        block.assign(static_cast<std::size_t>(std::lround(elapsed * renderer.outputRate())) * 2, 0.0f);
        // The block holds two samples per sound frame. At an output rate of 48000, a sixtieth of a
        // second gives 800 frames and so 1600 values.
        renderer.Render(block);
        lastSecond.insert(lastSecond.end(), block.begin(), block.end());
        // One second of two-channel sound. At 48000 that is 96000 values; with 97600 held, the
        // oldest 1600 are dropped from the front.
        const std::size_t keep = static_cast<std::size_t>(renderer.outputRate()) * 2;
        if (lastSecond.size() > keep)
            lastSecond.erase(lastSecond.begin(), lastSecond.end() - std::ptrdiff_t(keep));
        if (done && done()) return;
    } while (std::chrono::steady_clock::now() < end);
}

// Returns false after printing the reason if the scene, the radio or a step fails. The closing
// count is printed only when all steps went through.
bool RadioPlay::Run(const std::vector<Step>& steps) {
    SceneManager::LoadScene("World");
    // Set after the load call, so the time that call took is not counted as part of the first
    // frame.
    lastFrame = std::chrono::steady_clock::now();
    RunFrames(0.05);
    // The load is judged by its effect: after a few frames the active scene must be the one asked
    // for.
    if (SceneManager::GetActiveScene().name() != "World") {
        Fail("the scene \"World\" did not load");
        return false;
    }
    const Ref<Radio> radio = Radio::Instance();
    if (!radio) {
        Fail("\"World\" has no radio");
        return false;
    }
    // The listeners capture this object by pointer, so it must outlive the radio's use of them.
    // Load events from the frames before this point are not counted.
    radio->OnLoadSuccess.AddListener([this] { ++successes; });
    radio->OnLoadFailed.AddListener([this] { ++failures; });
    int done = 0;
    for (const Step& step : steps) {
        if (!RunStep(step)) return false;
        ++done;
    }
    std::fprintf(out, "%d of %zu steps\n", done, steps.size());
    return true;
}

// Runs one step that Parse has accepted. The radio is looked up anew each time because an earlier
// step's frames may have removed it. A wait that runs out does not fail the step; a following
// "state" shows the flags as they stand.
bool RadioPlay::RunStep(const Step& step) {
    const Ref<Radio> radio = Radio::Instance();
    if (!radio) {
        Fail("the radio is gone");
        return false;
    }
    // An empty reference also ends the wait, and the test comes first so that no field is read
    // through it.
    const auto settled = [radio] { return !radio || (!radio->loading && !radio->busy); };
    if (step.name == "start") {
        RunFrames(StartSeconds, [radio] { return !radio || radio->initialized; });
    } else if (step.name == "play" || step.name == "next" || step.name == "previous") {
        if (step.name == "play") radio->Play();
        if (step.name == "next") radio->Next();
        if (step.name == "previous") radio->Previous();
        // At least one frame passes before the wait, so flags that are raised a frame after the
        // call are not mistaken for a finished load.
        RunFrames(1.0 / 60.0);
        RunFrames(SettleSeconds, settled);
    } else if (step.name == "stop") {
        radio->Stop();
        RunFrames(1.0 / 60.0);
    } else if (step.name == "volume") {
        radio->SetVolume(static_cast<float>(step.number));
        RunFrames(1.0 / 60.0);
    } else if (step.name == "country") {
        return Country(step.text);
    } else if (step.name == "mode") {
        const auto mode =
            step.text == "custom" ? Radio::RadioMode::CustomRadio : Radio::RadioMode::DefaultRadio;
        // The current playing flag is handed on as an argument, read before the call changes
        // anything.
        radio->Reinitialize(mode, "", Radio::DEFAULT_RADIO_TOP, -1.0f, radio->playing);
        RunFrames(SettleSeconds, [radio] { return !radio || (!radio->initializing && !radio->loading); });
    } else if (step.name == "add") {
        radio->AddCustomStation(step.text, step.url, "", 0);
    } else if (step.name == "remove") {
        radio->RemoveCustomStation(step.text);
    } else if (step.name == "seconds") {
        RunFrames(step.number);
    } else if (step.name == "state") {
        State();
    } else if (step.name == "level") {
        Level();
    }
    return true;
}

// Picks the option of that code in the country drop-down, as the player's tap on it does.
bool RadioPlay::Country(const std::string& code) {
    // Goes through the drop-down rather than the radio, so its own change handling is exercised
    // too.
    const Ref<RadioCountriesDropdown> countries = FindObjectOfType<RadioCountriesDropdown>();
    if (!countries || !countries->dropdown) {
        Fail("\"World\" has no country drop-down");
        return false;
    }
    // The codes may still be missing when the scene starts. If they have not come when the time is
    // up, the search below finds nothing and the step fails.
    RunFrames(StartSeconds, [countries] { return !countries || !countries->countryCodes.empty(); });
    // Both sides are put in upper case, so "de" finds "DE".
    const auto it = std::find_if(countries->countryCodes.begin(), countries->countryCodes.end(),
                                 [&](const std::string& c) { return Upper(c) == Upper(code); });
    if (it == countries->countryCodes.end()) {
        Fail("the drop-down has no country " + code);
        return false;
    }
    // The position in countryCodes is used as the option number, so the codes and the drop-down's
    // options must be in the same order.
    countries->dropdown->SetValue(static_cast<int>(it - countries->countryCodes.begin()));
    const Ref<Radio> radio = Radio::Instance();
    RunFrames(1.0 / 60.0);
    RunFrames(SettleSeconds,
              [radio] { return !radio || (!radio->initializing && !radio->loading && !radio->busy); });
    return true;
}

// Reads the radio without a null check, relying on RunStep having just found it.
void RadioPlay::State() {
    const Ref<Radio> radio = Radio::Instance();
    std::fprintf(out, "mode %s\n", ModeName(radio->mode));
    std::string codes;
    // Joins the codes with commas and none in front, as in "DE,FR"; without countries the text
    // stays empty.
    for (const auto& [code, name] : radio->countries) codes += (codes.empty() ? "" : ",") + code;
    std::fprintf(out, "countries %zu %s\n", radio->countries.Count(), codes.c_str());
    std::fprintf(out, "country selected %s detected %s\n", radio->selectedCountry.c_str(),
                 radio->detectedCountry.c_str());
    // The list for the current mode; the numbers printed beside its stations start at 0.
    const auto& list = radio->ModeStations();
    std::fprintf(out, "stations %zu\n", list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        std::fprintf(out, "  %zu %s %s\n", i, list[i].name.c_str(), list[i].url_resolved.c_str());
    std::fprintf(out, "index %d station %s\n", radio->currentStationIndex,
                 radio->selectedStation.name.c_str());
    std::fprintf(out, "flags initializing=%d initialized=%d loading=%d busy=%d playing=%d\n",
                 radio->initializing, radio->initialized, radio->loading, radio->busy, radio->playing);
    // Shows the saved volume beside the one in effect, so a difference between them is visible.
    // The radio's own field is the fallback when nothing is saved.
    std::fprintf(out, "volume stored %s applied %s\n",
                 Invariant::Format("{0}", PlayerPrefs::GetFloat(Radio::VolumeKey, radio->volume)).c_str(),
                 Invariant::Format("{0}", radio->GetVolume()).c_str());
    std::fprintf(out, "stream result %s\n", AudioStreamResultName(radio->StreamResult()));
    std::fprintf(out, "events OnLoadSuccess %d OnLoadFailed %d\n", successes, failures);
    // Starting again from zero makes each report count only the events since the previous one.
    successes = failures = 0;
}

// Measures the last second rendered by RunFrames, or less if less has been rendered, so a
// "seconds" step before it decides what is heard.
void RadioPlay::Level() {
    const std::vector<float> mix(lastSecond.begin(), lastSecond.end());
    const double decibels = AudioMeter::RmsDecibels(mix);
    // At -90 dB or below the mix counts as silence, and 0 Hz is printed instead of a frequency
    // picked from it.
    const double hz = decibels > -90.0 ? AudioMeter::StrongestFrequency(mix, renderer.outputRate()) : 0.0;
    std::fprintf(out, "level %s dBFS, strongest %s Hz\n", Invariant::Format("{0:0.0}", decibels).c_str(),
                 Invariant::Format("{0:0.0}", hz).c_str());
}

// Only prints the reason; the caller must return false itself to end the run.
void RadioPlay::Fail(const std::string& why) {
    std::fprintf(out, "cannot run: %s\n", why.c_str());
}

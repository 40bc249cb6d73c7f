/*
 * Looks terms up in the table of one language, which is read from disk on the first lookup and not
 * when the language is chosen. Get calls Load when the table is not marked as loaded; SetLanguage
 * and Reload just clear that mark, so the next Get does the file read. All changing data sits in
 * one State reached through Current, which also registers the engine reset hook that puts a fresh
 * State in its place.
 */
#include "engine/services/Localization.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <optional>
#include <set>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/store/AtomicFile.h"
#include "engine/store/Folders.h"
#include "engine/store/Settings.h"

namespace {

constexpr const char* Tag = "Localization";

struct State {
    std::optional<std::string> language;  // unset: the setting's
    // Means that a load was tried, not that it succeeded.
    bool loaded = false;
    std::unordered_map<std::string, std::string> texts;
    std::set<std::string, std::less<>> reported;  // terms already logged as missing
};

// Back to the configured language, read afresh, after an engine reset.
State& Current() {
    static State state;
    // A static initializer runs once, so the hook is added on the first use and not again on later
    // calls.
    [[maybe_unused]] static const auto hook =
        Engine::AddHook(EngineHook::Reset, [](float) { state = State{}; });
    return state;
}

std::string LanguageOf(const State& state) {
    if (state.language) return *state.language;
    auto code = Settings::GetString("services.language", "en");
    // The code becomes part of a file name in Load, so a configured value such as "../x" must not
    // get through.
    if (!Localization::IsLanguageCode(code)) {
        Log::Error(Tag, "the configured language is not a language code; using \"en\"");
        code = "en";
    }
    return code;
}

void Load(State& state) {
    // Set before reading, so a missing or broken file is tried and logged once, not on every
    // lookup.
    state.loaded = true;
    // Cleared before anything can fail; otherwise a failed load would go on showing the previous
    // language.
    state.texts.clear();
    const auto language = LanguageOf(state);
    const auto path = Folders::Assets() / "i18n" / (language + ".json");
    std::string error;
    const auto text = AtomicFile::Read(path, Localization::MaxFileBytes, &error);
    if (!text) {
        Log::Error(Tag, "no texts for language \"" + language + "\"" + (error.empty() ? "" : ": " + error));
        return;
    }
    const auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Log::Error(Tag, "the texts of language \"" + language + "\" are not a JSON object");
        return;
    }
    for (const auto& [term, value] : json.items()) {
        // A value that is not a string is left out, so its term counts as missing.
        if (value.is_string()) state.texts.emplace(term, value.get<std::string>());
    }
}

}  // namespace

// "pt-BR" splits into "pt" and "BR" and passes. "en-" fails on its empty region, and "zh-Hans-CN"
// fails because the second "-" is neither letter nor digit.
bool Localization::IsLanguageCode(std::string_view code) {
    const auto letters = [](std::string_view s, std::size_t min, std::size_t max, bool digits) {
        if (s.size() < min || s.size() > max) return false;
        for (const char c : s) {
            // isalpha and isdigit are undefined for negative values, hence the cast; the 0x7F
            // limit refuses letters that a locale adds beyond ASCII.
            const auto u = static_cast<unsigned char>(c);
            if (!(std::isalpha(u) || (digits && std::isdigit(u))) || u > 0x7F) return false;
        }
        return true;
    };
    const auto separator = code.find_first_of("-_");
    if (separator == std::string_view::npos) return letters(code, 2, 3, false);
    return letters(code.substr(0, separator), 2, 3, false) && letters(code.substr(separator + 1), 2, 8, true);
}

std::string Localization::Get(std::string_view term) {
    auto& state = Current();
    if (!state.loaded) Load(state);
    if (const auto it = state.texts.find(std::string(term)); it != state.texts.end()) return it->second;
    // insert reports whether the term is new, which limits the warning to one per term until
    // Reload clears the set.
    if (state.reported.insert(std::string(term)).second) {
        Log::Warning(Tag, "no text for the term \"" + std::string(term) + "\" in language \"" +
                              LanguageOf(state) + "\"");
    }
    return std::string(term);
}

bool Localization::SetLanguage(std::string_view code) {
    if (!IsLanguageCode(code)) {
        Log::Error(Tag, "refused a language code that is not one");
        return false;
    }
    auto& state = Current();
    state.language = std::string(code);
    Reload();
    return true;
}

// Does not load the file, so the code comes back even when that language has no texts.
std::string Localization::CurrentLanguageCode() {
    return LanguageOf(Current());
}

void Localization::Reload() {
    auto& state = Current();
    state.loaded = false;
    state.reported.clear();
}

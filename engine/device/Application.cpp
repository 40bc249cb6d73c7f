/*
 * Answers questions about the running program, mostly by forwarding them. Product name, version
 * and the mobile and editor flags are looked up in Settings at each call, the frame rate is left
 * to Engine, and the language is worked out from the locale environment variables and the code
 * table. The only state held here is the quit flag, which stays raised from Quit until Reset.
 */
#include "engine/device/Application.h"

#include <atomic>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "engine/runtime/Engine.h"
#include "engine/store/Settings.h"

namespace {

// Indexed by the numeric value of SystemLanguage, so the order must match the enum entry for
// entry; a language added to one list alone would shift the names after it.
constexpr std::string_view LanguageNames[] = {
    "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",   "Chinese",
    "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",   "Finnish",
    "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic", "Indonesian",
    "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian", "Polish",
    "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian", "Spanish",
    "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "Unknown"};

// ISO 639-1 codes of the languages above.
constexpr std::pair<std::string_view, SystemLanguage> LanguageCodes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},       {"cs", SystemLanguage::Czech},
    {"da", SystemLanguage::Danish},        {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},       {"fi", SystemLanguage::Finnish},
    {"fr", SystemLanguage::French},        {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},      {"ko", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},       {"lt", SystemLanguage::Lithuanian},
    {"nb", SystemLanguage::Norwegian},     {"nn", SystemLanguage::Norwegian},
    {"no", SystemLanguage::Norwegian},     {"pl", SystemLanguage::Polish},
    {"pt", SystemLanguage::Portuguese},    {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},       {"sh", SystemLanguage::SerboCroatian},
    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},        {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},     {"vi", SystemLanguage::Vietnamese},
};

// Atomic, so that one thread may poll QuitRequested while another calls Quit.
std::atomic<bool> quitRequested{false};

}  // namespace

std::string Application::ProductName() {
    return Settings::GetString("application.productName", "Truck Game");
}
std::string Application::Version() {
    return Settings::GetString("application.version", "0.1.0");
}
// Independent of the settings: turning on "application.mobilePlatform" changes IsMobilePlatform
// but not this value.
RuntimePlatform Application::Platform() {
    return RuntimePlatform::LinuxPlayer;
}

std::string_view Application::PlatformName() {
    // Without a default case, compilers that warn about unhandled enumerators point here when a
    // platform is added. The return after the switch covers values outside the enum.
    switch (Platform()) {
        case RuntimePlatform::LinuxPlayer:
            return "LinuxPlayer";
        case RuntimePlatform::Android:
            return "Android";
        case RuntimePlatform::IPhonePlayer:
            return "IPhonePlayer";
        case RuntimePlatform::WindowsPlayer:
            return "WindowsPlayer";
        case RuntimePlatform::OSXPlayer:
            return "OSXPlayer";
    }
    return "LinuxPlayer";
}

bool Application::IsMobilePlatform() {
    return Settings::GetBool("application.mobilePlatform", false);
}
bool Application::IsEditor() {
    return Settings::GetBool("application.editor", false);
}

SystemLanguage Application::GetSystemLanguage() {
    const char* value = nullptr;
    // The first non-empty variable wins, and an empty one counts as unset: an empty LC_ALL with
    // LANG set to "de_DE.UTF-8" still gives German.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        value = std::getenv(name);
        if (value && *value) break;
    }
    // The loop leaves the last variable it read in value, which is null or empty when none was
    // usable.
    if (!value || !*value) return SystemLanguage::English;
    const std::string_view locale(value);
    // Searching backwards from position 0 is a prefix test; it catches forms such as "C.UTF-8".
    if (locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return SystemLanguage::English;
    // Cuts at the first separator, so "pt_BR.UTF-8" becomes "pt"; without one, the whole string is
    // kept. The comparison below is exact, so "PT" or "por" ends as Unknown.
    const std::string_view code = locale.substr(0, locale.find_first_of("_.@-"));
    for (const auto& [iso, language] : LanguageCodes) {
        if (code == iso) return language;
    }
    return SystemLanguage::Unknown;
}

std::string_view Application::SystemLanguageName(SystemLanguage language) {
    // A negative enum value turns into a huge index, so the single upper bound check below covers
    // both ends.
    const auto index = static_cast<size_t>(language);
    return index < std::size(LanguageNames) ? LanguageNames[index] : "Unknown";
}

// Kept by the frame loop, which paces by it.
int Application::TargetFrameRate() {
    return Engine::TargetFrameRate();
}
void Application::SetTargetFrameRate(int framesPerSecond) {
    Engine::SetTargetFrameRate(framesPerSecond);
}

void Application::Quit() {
    // Raised first, so that anything Engine::Quit sets off already sees QuitRequested as true.
    quitRequested.store(true);
    Engine::Quit();
}

bool Application::QuitRequested() {
    return quitRequested.load();
}

void Application::Reset() {
    // Settings values need no clearing, since the getters above keep no copies of them.
    Engine::SetTargetFrameRate(-1);
    quitRequested.store(false);
}

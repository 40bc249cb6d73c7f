#pragma once
#include <string>
#include <string_view>

#include "engine/core/Invariant.h"

// Texts looked up by term in "<assets>/i18n/<language>.json", a JSON object of term to text.
//
// - The language is the setting "services.language" (default "en") until SetLanguage changes it;
//   a code is 2 or 3 letters with an optional "-" or "_" region of 2..8 letters or digits.
// - A missing term (or a missing or unreadable language file) gives the term itself and logs once.
// - Format fills the text's "{0}", "{1}"... as Invariant::Format does.
// Main thread only.
class Localization {
public:
    static constexpr std::size_t MaxFileBytes = 4u << 20;

    static std::string Get(std::string_view term);
    template <typename... Args>
    static std::string Format(std::string_view term, const Args&... args) {
        return Invariant::Format(Get(term), args...);
    }

    // False (nothing changes) for a code that is not a language code.
    static bool SetLanguage(std::string_view code);
    static std::string CurrentLanguageCode();
    // Reads the language file again on the next lookup (after Folders::SetAssets in tests).
    static void Reload();

    static bool IsLanguageCode(std::string_view code);
};

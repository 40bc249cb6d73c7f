#pragma once
#include <string>
#include <string_view>
#include <vector>

enum class UrlOpenResult { Opened, Recorded, Refused, Failed };

// Opens web addresses in the user's browser.
//
// - Only http and https addresses with a host are opened; anything else (file:, javascript:, mailto:,
//   an address with white space or control characters) is refused with a log line.
// - The browser is started without a shell: xdg-open with the address as its one argument.
// - Headless (no DISPLAY or WAYLAND_DISPLAY, or the setting "services.urlOpener.launch" false) the
//   request is recorded and logged instead of launched.
// Thread-safe.
class UrlOpener {
public:
    static UrlOpenResult Open(std::string_view url);
    // The addresses recorded by headless runs, oldest first.
    static std::vector<std::string> Recorded();
    static void ClearRecorded();
};

#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Invariant.h"

// The engine log: levelled messages, a global on/off switch and a message event.
// Thread-safe: receive threads and workers may log at any time.
enum class LogType { Log, Warning, Error, Exception };

// The name of a log type as listeners receive it ("Log", "Warning", "Error", "Exception").
std::string_view LogTypeName(LogType type);

class Debug {
public:
    // Listener arguments: text, stack text (empty here), type.
    using MessageListener = std::function<void(const std::string&, const std::string&, LogType)>;

    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void LogException(std::string_view text);
    static void Write(LogType type, std::string_view text);

    // When off, nothing is printed or raised (the game switches the log off outside developer mode).
    static void SetEnabled(bool enabled);
    static bool Enabled();

    // When on, messages are also printed to standard error.
    static void SetPrintToConsole(bool print);

    // Adds a listener of the message event; returns an id for RemoveListener.
    static int AddListener(MessageListener listener);
    static void RemoveListener(int id);
};

// Tagged helpers for engine and game code: "[Tag] text".
//
// - With arguments after the text, the text is an invariant composite format (Invariant::Format):
//   Log::Error("Settings", "{0}: not valid JSON", source). Build messages this way rather than with +.
// - Without arguments the text is written as given, braces included.
// - Nothing is formatted while the log is switched off.
namespace Log {
void Info(std::string_view tag, std::string_view text);
void Warning(std::string_view tag, std::string_view text);
void Error(std::string_view tag, std::string_view text);

template <typename First, typename... Rest>
void Info(std::string_view tag, std::string_view format, const First& first, const Rest&... rest) {
    if (Debug::Enabled()) Info(tag, Invariant::Format(format, first, rest...));
}
template <typename First, typename... Rest>
void Warning(std::string_view tag, std::string_view format, const First& first, const Rest&... rest) {
    if (Debug::Enabled()) Warning(tag, Invariant::Format(format, first, rest...));
}
template <typename First, typename... Rest>
void Error(std::string_view tag, std::string_view format, const First& first, const Rest&... rest) {
    if (Debug::Enabled()) Error(tag, Invariant::Format(format, first, rest...));
}
}  // namespace Log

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

    // When off, nothing is raised and only the problems below are printed (the game switches the log
    // off outside developer mode).
    static void SetEnabled(bool enabled);
    static bool Enabled();

    // When on, messages are also printed to standard error (while the log is on).
    static void SetPrintToConsole(bool print);
    // When on, warnings, errors and exceptions are printed to standard error whatever the switch
    // above says, once each (the game's terminal always shows its problems).
    static void SetPrintProblemsToConsole(bool print);
    // Whether a message of this type goes anywhere: to listeners or to standard error.
    static bool Writes(LogType type);

    // Adds a listener of the message event; returns an id for RemoveListener.
    static int AddListener(MessageListener listener);
    static void RemoveListener(int id);
};

// Tagged helpers for engine and game code: "[Tag] text".
//
// - With arguments after the text, the text is an invariant composite format (Invariant::Format):
//   Log::Error("Settings", "{0}: not valid JSON", source). Build messages this way rather than with +.
// - Without arguments the text is written as given, braces included.
// - Nothing is formatted while the message would go nowhere (Debug::Writes).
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
    if (Debug::Writes(LogType::Warning)) Warning(tag, Invariant::Format(format, first, rest...));
}
template <typename First, typename... Rest>
void Error(std::string_view tag, std::string_view format, const First& first, const Rest&... rest) {
    if (Debug::Writes(LogType::Error)) Error(tag, Invariant::Format(format, first, rest...));
}
}  // namespace Log

/*
 * Filters log messages by their type and a few switches, then prints them to standard error and
 * hands them to listeners. The Log helpers put a tag in front and pass the text to Debug, whose
 * level methods end in Write. One process-wide LogState holds the switches and the listeners. The
 * switches are atomic and read without the mutex, which guards the listener list and the id
 * counter.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Debug::MessageListener>> listeners;
    int nextId = 1;
    std::atomic<bool> enabled{true};
    std::atomic<bool> print{false};
    std::atomic<bool> printProblems{false};
};

// Built on first use, so code that logs during static initialisation finds it ready.
LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

std::string_view LogTypeName(LogType type) {
    switch (type) {
        case LogType::Log:
            return "Log";
        case LogType::Warning:
            return "Warning";
        case LogType::Error:
            return "Error";
        case LogType::Exception:
            return "Exception";
    }
    // Reached only by a value outside the enum.
    return "Log";
}

void Debug::Write(LogType type, std::string_view text) {
    LogState& state = State();
    const bool enabled = state.enabled.load();
    const bool problem = type != LogType::Log && state.printProblems.load();
    if (!enabled && !problem) return;
    const std::string message(text);
    // One test covers both print switches, so a warning is printed once even when both are on.
    if (problem || (enabled && state.print.load())) {
        std::fprintf(stderr, "%s: %s\n", std::string(LogTypeName(type)).c_str(), message.c_str());
    }
    if (!enabled) return;
    // Copy the listeners so that a listener may add or remove listeners while it runs.
    std::vector<MessageListener> listeners;
    {
        std::lock_guard lock(state.mutex);
        for (const auto& entry : state.listeners) listeners.push_back(entry.second);
    }
    // The mutex is free by now, so a listener may log too. One removed after the copy was taken
    // can still get this message.
    for (const auto& listener : listeners) listener(message, std::string(), type);
}

void Debug::Log(std::string_view text) {
    Write(LogType::Log, text);
}
void Debug::LogWarning(std::string_view text) {
    Write(LogType::Warning, text);
}
void Debug::LogError(std::string_view text) {
    Write(LogType::Error, text);
}
void Debug::LogException(std::string_view text) {
    Write(LogType::Exception, text);
}

void Debug::SetEnabled(bool enabled) {
    State().enabled.store(enabled);
}
bool Debug::Enabled() {
    return State().enabled.load();
}
void Debug::SetPrintToConsole(bool print) {
    State().print.store(print);
}
void Debug::SetPrintProblemsToConsole(bool print) {
    State().printProblems.store(print);
}
// Mirrors the filter in Write; change both together, or messages are dropped early or formatted
// for nothing.
bool Debug::Writes(LogType type) {
    const LogState& state = State();
    return state.enabled.load() || (type != LogType::Log && state.printProblems.load());
}

int Debug::AddListener(MessageListener listener) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    const int id = state.nextId++;
    state.listeners.emplace_back(id, std::move(listener));
    return id;
}

// An unknown id removes nothing.
void Debug::RemoveListener(int id) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.listeners, [id](const auto& entry) { return entry.first == id; });
}

namespace {
std::string Tagged(std::string_view tag, std::string_view text) {
    std::string out;
    // The 3 extra characters are the two brackets and the space.
    out.reserve(tag.size() + text.size() + 3);
    out += '[';
    out += tag;
    out += "] ";
    out += text;
    return out;
}
}  // namespace

void Log::Info(std::string_view tag, std::string_view text) {
    Debug::Log(Tagged(tag, text));
}
void Log::Warning(std::string_view tag, std::string_view text) {
    Debug::LogWarning(Tagged(tag, text));
}
void Log::Error(std::string_view tag, std::string_view text) {
    Debug::LogError(Tagged(tag, text));
}

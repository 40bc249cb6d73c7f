/*
 * Listens to the log from construction to destruction and sorts warnings and errors into two lists
 * for tests to read.
 */
#pragma once
#include "engine/core/Log.h"

#include <string>
#include <vector>

// Records the engine log's warnings and errors while alive.
class LogRecorder {
public:
    LogRecorder() {
        id = Debug::AddListener([this](const std::string& text, const std::string&, LogType type) {
            if (type == LogType::Warning) warnings.push_back(text);
            if (type == LogType::Error) errors.push_back(text);
        });
    }
    ~LogRecorder() { Debug::RemoveListener(id); }
    // The listener holds this object's address, and a copy would remove the same id a second time.
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    std::vector<std::string> warnings;
    std::vector<std::string> errors;

    // Case-sensitive substring search; false while both lists are empty.
    bool AnyContains(const std::string& needle) const {
        for (const auto* list : {&warnings, &errors}) {
            for (const auto& line : *list) {
                if (line.find(needle) != std::string::npos) return true;
            }
        }
        return false;
    }

private:
    int id = 0;
};

/*
 * Registers a log listener that filters messages by type, holding its own copy of the flag for
 * later calls.
 */
#include "app/toolkit/ToolLog.h"

#include <cstdio>
#include <string>

#include "engine/core/Log.h"

void PrintLogToStderr(bool everything) {
    Debug::AddListener([everything](const std::string& text, const std::string&, LogType type) {
        if (everything || type != LogType::Log)
            std::fprintf(stderr, "%s: %s\n", std::string(LogTypeName(type)).c_str(), text.c_str());
    });
}

#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/AnalyticsParameter.h"
#include "engine/services/DependencyStatus.h"

// The analytics service: events appended as JSON lines to "<data>/analytics.jsonl".
//
// - CheckAndFixDependenciesAsync runs on a worker thread and calls back there (not on the main
//   thread) with Available when the events file can be written, UnavailableDisabled when the setting
//   "services.analytics.enabled" is false, UnavailablePermission when the file cannot be opened.
// - LogEvent writes one line {"time": UTC ISO text, "event": name, "parameters": {...}} with the
//   parameters in the given order; each line is written whole, so threads never interleave lines.
//   Event and parameter names are 1..40 letters, digits or underscores beginning with a letter;
//   an event with a bad name is refused with a log line.
class Analytics {
public:
    static constexpr const char* FileName = "analytics.jsonl";
    static constexpr std::size_t MaxNameLength = 40;

    // A handle of the service's default application, kept by callers once the check succeeded.
    struct App {
        std::string name;
    };

    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
    // Waits until every check started so far has called back. Never call it from a check's callback.
    static void WaitForChecks();
    static App DefaultInstance();

    static bool LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters = {});
    static bool IsValidName(std::string_view name);
};

/*
 * Checks the event log and the dependency check against real files in the test's data folder.
 * Events go in through LogEvent, and the tests parse the resulting file line by line, so what is
 * verified is the stored format and not only the return value. The dependency check answers
 * through a callback on a worker thread, so each test calls WaitForChecks before it reads a result
 * or changes a setting.
 */
#include "engine/services/Analytics.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <mutex>
#include <sstream>

#include "tests/engine/services/ServicesTestSupport.h"

namespace {

// A file that can't be opened gives an empty list, so a missing log shows up as a wrong line count
// in the caller.
std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

class AnalyticsTest : public ServicesTest {};

TEST_F(AnalyticsTest, EventsAreAppendedAsOneJsonLineEachWithParametersInOrder) {
    // The last value holds a raw line break and quotes. Written unescaped, it would split this
    // event over two lines and make three in the file instead of two.
    ASSERT_TRUE(Analytics::LogEvent("game_started", {{"vehicle", "truck_01"},
                                                     {"multiplayer", "false"},
                                                     {"duration", "0"},
                                                     {"camera", "Line one\n\"two\""}}));
    ASSERT_TRUE(Analytics::LogEvent("playtime", {{"time", 42}}));

    const auto lines = Lines(Data() / Analytics::FileName);
    ASSERT_EQ(lines.size(), 2u) << "a text with a newline must not break its line";
    // ordered_json keeps the keys as they stand in the file. Plain json sorts them, which would
    // give camera, duration, multiplayer, vehicle and hide the written order.
    const auto first = nlohmann::ordered_json::parse(lines[0]);
    EXPECT_EQ(first["event"], "game_started");
    EXPECT_TRUE(first["time"].get<std::string>().ends_with("Z"));
    std::vector<std::string> names;
    for (const auto& [name, value] : first["parameters"].items()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"vehicle", "multiplayer", "duration", "camera"}));
    EXPECT_EQ(first["parameters"]["camera"], "Line one\n\"two\"");
    // A value passed as the text "0" must stay text, while the integer 42 in the second event must
    // stay a number.
    EXPECT_TRUE(first["parameters"]["duration"].is_string());

    const auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["event"], "playtime");
    EXPECT_TRUE(second["parameters"]["time"].is_number_integer());
    EXPECT_EQ(second["parameters"]["time"], 42);
}

TEST_F(AnalyticsTest, EventsWithUnusableNamesAreRefusedAndNothingIsWritten) {
    struct Case {
        std::string event;
        std::string parameter;
        const char* why;
    };
    // Each row has a single fault next to an otherwise usable name, so a refusal can be traced to
    // that fault. The 41 letters are one past the limit of 40.
    const Case cases[] = {
        {"", "type", "empty event name"},
        {"9lives", "type", "event name starting with a digit"},
        {"road side", "type", "space in the event name"},
        {std::string(41, 'a'), "type", "event name past 40 characters"},
        {"roadside_event_triggered", "", "empty parameter name"},
        {"roadside_event_triggered", "ty\"pe", "quote in a parameter name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(Analytics::LogEvent(c.event, {{c.parameter, "Distress"}}));
    }
    // Refused events must not even create an empty log.
    EXPECT_FALSE(std::filesystem::exists(Data() / Analytics::FileName));
}

TEST_F(AnalyticsTest, DependencyCheckCallsBackOnAWorkerThreadWithItsStatus) {
    // The callback runs on another thread than the test body, so the list is filled under a lock.
    std::mutex mutex;
    std::vector<std::pair<DependencyStatus, bool>> answers;  // status, on the main thread
    const auto record = [&](DependencyStatus status) {
        std::lock_guard lock(mutex);
        answers.emplace_back(status, MainThread::IsMainThread());
    };
    Analytics::CheckAndFixDependenciesAsync(record);
    // Without this wait the first check could still be running when the setting changes and report
    // the disabled state, or the two answers could arrive in the wrong order.
    Analytics::WaitForChecks();
    Settings::SetOverride("services.analytics.enabled", "false");
    Analytics::CheckAndFixDependenciesAsync(record);
    Analytics::WaitForChecks();

    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].first, DependencyStatus::Available);
    EXPECT_FALSE(answers[0].second) << "the check must answer on its worker thread";
    EXPECT_EQ(answers[1].first, DependencyStatus::UnavailableDisabled);
}

TEST_F(AnalyticsTest, UnwritableDataFolderMakesTheCheckFailAndEventsReportFailure) {
    // A data folder below a regular file can never be created.
    std::ofstream(root / "blocker") << "x";
    Folders::SetPersistentData(root / "blocker" / "data");
    // Stays empty if the callback never runs, which keeps a missing answer apart from a failing
    // status.
    std::optional<DependencyStatus> status;
    Analytics::CheckAndFixDependenciesAsync([&](DependencyStatus s) { status = s; });
    // The lambda writes to a local variable by reference, so the check has to be over before that
    // variable is read or goes out of scope.
    Analytics::WaitForChecks();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, DependencyStatus::UnavailablePermission);
    // The same event name and an integer parameter are accepted in the first test, so the failure
    // here comes from the folder.
    EXPECT_FALSE(Analytics::LogEvent("playtime", {{"time", 1}}));
}

/*
 * Appends analytics events to a file as lines of JSON and tests, on worker threads, whether that
 * file can be opened. LogEvent validates and serialises an event before it takes the file mutex,
 * then opens, appends and closes, so no descriptor is kept between calls. The check takes the same
 * mutex around its trial open. Worker threads sit in a list with a mutex of its own, which is not
 * held while a callback runs, so a callback may start another check.
 */
#include "engine/services/Analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/store/Folders.h"
#include "engine/store/Settings.h"

namespace {

constexpr const char* Tag = "Analytics";

// Check threads: finished ones are joined when the next check starts, the rest by WaitForChecks and
// at process exit, so a network that keeps coming and going never piles up ended threads.
struct CheckThreads {
    struct Check {
        std::thread thread;
        // Set by the worker as its last step and read by JoinFinished; it is shared so that it
        // outlives whichever side lets go first.
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::mutex mutex;
    std::vector<Check> checks;

    // Caller holds the mutex.
    void JoinFinished() {
        // Joining under the mutex is brief here, because a set flag means the callback has already
        // returned. A check that is still running stays in the list, so a callback that starts a
        // new check never joins its own thread.
        std::erase_if(checks, [](Check& check) {
            if (!check.finished->load()) return false;
            check.thread.join();
            return true;
        });
    }
    void JoinAll() {
        std::vector<Check> running;
        {
            std::lock_guard lock(mutex);
            // The list is swapped out so that the joins below run without the mutex. A callback
            // still running may need that mutex to start another check, and joining while holding
            // it would deadlock. Such a new check lands in the emptied list and this call does not
            // wait for it.
            running.swap(checks);
        }
        for (auto& check : running) {
            if (check.thread.joinable()) check.thread.join();
        }
    }
    // Destroying a std::thread that is still joinable terminates the process, so the remaining
    // threads are joined first.
    ~CheckThreads() { JoinAll(); }
};

CheckThreads& Checks() {
    static CheckThreads checks;
    return checks;
}

// Serialises all use of the events file between the check and LogEvent.
std::mutex& FileMutex() {
    static std::mutex mutex;
    return mutex;
}

std::filesystem::path EventsPath() {
    return Folders::PersistentData() / Analytics::FileName;
}

// Opens the events file for appending; -1 with errno set on failure.
int OpenForAppend() {
    // O_APPEND puts each write at the current end of the file, so earlier events are kept, and
    // O_CREAT makes the file on first use.
    return ::open(EventsPath().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
}

// The trial open creates the file when it is absent but writes nothing to it. Every failure to
// open gives UnavailablePermission, whatever errno says; the log line carries the actual cause.
DependencyStatus RunCheck() {
    if (!Settings::GetBool("services.analytics.enabled", true)) return DependencyStatus::UnavailableDisabled;
    std::lock_guard lock(FileMutex());
    const int fd = OpenForAppend();
    if (fd < 0) {
        Log::Error(Tag, "cannot open the events file: " + std::string(std::strerror(errno)));
        return DependencyStatus::UnavailablePermission;
    }
    ::close(fd);
    return DependencyStatus::Available;
}

// Continues after short writes: if 60 of 100 bytes are taken, the next call starts at offset 60
// with 40 left. On false, errno still holds the cause for the caller.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0) {
            // A signal interrupted the call before anything was written, so the same range is
            // tried again.
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

}  // namespace

void Analytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    auto& checks = Checks();
    // Held until the new thread is in the list, so a concurrent WaitForChecks sees either no
    // thread or a complete entry.
    std::lock_guard lock(checks.mutex);
    checks.JoinFinished();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([done = std::move(done), finished] {
        const DependencyStatus status = RunCheck();
        if (done) done(status);
        // Must stay after the callback: JoinFinished takes the flag as proof that joining will not
        // wait for one.
        finished->store(true);
    });
    checks.checks.push_back({std::move(thread), std::move(finished)});
}

void Analytics::WaitForChecks() {
    Checks().JoinAll();
}

Analytics::App Analytics::DefaultInstance() {
    return App{"[DEFAULT]"};
}

// Accepts "level_2" and refuses "2nd", "_x" and "a-b". The casts to unsigned char matter because
// the cctype functions are undefined for negative values, which bytes above 0x7F can be.
bool Analytics::IsValidName(std::string_view name) {
    if (name.empty() || name.size() > MaxNameLength) return false;
    if (!std::isalpha(static_cast<unsigned char>(name.front()))) return false;
    for (const char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return true;
}

bool Analytics::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    if (!IsValidName(name)) {
        Log::Error(Tag,
                   "refused an event with the unusable name \"" + std::string(name.substr(0, 64)) + "\"");
        return false;
    }
    // The ordered variant keeps insertion order, where the plain json type would sort the keys. A
    // parameter name given twice keeps its first position and takes the last value.
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const auto& parameter : parameters) {
        if (!IsValidName(parameter.name)) {
            Log::Error(Tag, "refused event \"" + std::string(name) + "\": unusable parameter name \"" +
                                parameter.name.substr(0, 64) + "\"");
            return false;
        }
        std::visit([&](const auto& value) { values[parameter.name] = value; }, parameter.value);
    }
    const nlohmann::ordered_json line = {
        {"time", DateTime::UtcNow().ToString("yyyy-MM-dd'T'HH:mm:ss.fff'Z'")},
        {"event", std::string(name)},
        {"parameters", std::move(values)}};
    // An indent of -1 gives a single line, and line breaks inside texts are escaped, so the added
    // newline is the only one. Invalid UTF-8 is replaced, where the default handler would throw.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::lock_guard lock(FileMutex());
    const int fd = OpenForAppend();
    if (fd < 0) {
        Log::Error(Tag, "cannot open the events file: " + std::string(std::strerror(errno)));
        return false;
    }
    const bool written = WriteAll(fd, text);
    // Saved before close, which may change errno.
    const int error = errno;
    ::close(fd);
    if (!written) Log::Error(Tag, "cannot write the events file: " + std::string(std::strerror(error)));
    return written;
}

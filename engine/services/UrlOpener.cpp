/*
 * Checks an address, then either hands it to xdg-open or, on a headless run, appends it to one
 * process-wide list. The check comes first, so a refused address is neither recorded nor launched.
 * A result of Opened means only that the program started: its exit status is collected on a
 * detached thread and dropped. Reading and clearing the list take the same mutex as recording.
 */
#include "engine/services/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/services/WebAddress.h"
#include "engine/store/Settings.h"

extern char** environ;

namespace {

constexpr const char* Tag = "UrlOpener";
constexpr std::size_t MaxRecorded = 256;

struct RecordedUrls {
    std::mutex mutex;
    std::vector<std::string> urls;
};

RecordedUrls& Records() {
    static RecordedUrls records;
    return records;
}

// A variable that is set but empty counts as no display.
bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// Shortened for log lines: an address may be long, and the log is not the place for all of it.
std::string ForLog(std::string_view url) {
    std::string text(url.substr(0, 200));
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return url.size() > 200 ? text + "..." : text;
}

}  // namespace

UrlOpenResult UrlOpener::Open(std::string_view url) {
    if (!WebAddress::IsHttpOrHttps(url)) {
        Log::Warning(Tag,
                     "refused to open \"" + ForLog(url) + "\": only http and https addresses are opened");
        return UrlOpenResult::Refused;
    }
    // A string_view need not end in a zero byte, while the argument list needs C strings, hence
    // the copy.
    const std::string address(url);
    if (!Settings::GetBool("services.urlOpener.launch", true) || !HasDisplay()) {
        auto& records = Records();
        std::lock_guard lock(records.mutex);
        // At 256 entries the oldest makes room for the new one, so a long headless run cannot grow
        // the list without bound.
        if (records.urls.size() >= MaxRecorded) records.urls.erase(records.urls.begin());
        records.urls.push_back(address);
        Log::Info(Tag, "headless: recorded a request to open " + ForLog(url));
        return UrlOpenResult::Recorded;
    }
    std::string program = "xdg-open";
    char* arguments[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t child = 0;
    const int code = ::posix_spawnp(&child, "xdg-open", nullptr, nullptr, arguments, environ);
    // posix_spawnp returns its error code directly, so the message is built from that and not from
    // errno.
    if (code != 0) {
        Log::Error(Tag, "cannot start xdg-open: " + std::string(std::strerror(code)));
        return UrlOpenResult::Failed;
    }
    // Reaped in the background so no zombie stays behind; the browser's outcome is not ours to wait for.
    std::thread([child] {
        int status = 0;
        // A signal can interrupt the wait before the child has ended; only that case is retried.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return UrlOpenResult::Opened;
}

std::vector<std::string> UrlOpener::Recorded() {
    auto& records = Records();
    std::lock_guard lock(records.mutex);
    return records.urls;
}

void UrlOpener::ClearRecorded() {
    auto& records = Records();
    std::lock_guard lock(records.mutex);
    records.urls.clear();
}

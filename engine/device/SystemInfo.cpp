/*
 * Asks Linux about the machine through /proc, /sys, the account database and system calls, and
 * gives a fixed fallback in place of an error when a query fails. Answers are not cached here, so
 * each call asks again. The sensor flags are the exception: they start as false and hold whatever
 * ReportSensors stored last.
 */
#include "engine/device/SystemInfo.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "engine/core/Invariant.h"

namespace {

std::atomic<bool> hasGyroscope{false};
std::atomic<bool> hasAccelerometer{false};

// The first line of a small system file, trimmed; empty when unreadable.
std::string FirstLine(const char* path) {
    std::ifstream file(path);
    std::string line;
    if (!file || !std::getline(file, line)) return {};
    if (line.size() > 256) line.resize(256);
    return std::string(Invariant::Trim(line));
}

}  // namespace

// Scans line by line, and the first MemTotal line decides, even if it is malformed. "MemTotal:
// 16384256 kB" gives 16384256 / 1024, rounded down to 16000.
std::optional<int> SystemInfo::ParseMemInfoMegabytes(std::string_view text) {
    constexpr std::string_view label = "MemTotal:";
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        std::string_view line =
            text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        if (line.rfind(label, 0) == 0) {
            line.remove_prefix(label.size());
            line = Invariant::Trim(line);
            // Works because the padding after the label is already trimmed, so the first space is
            // the one before the unit.
            const size_t space = line.find(' ');
            const auto kilobytes = Invariant::ParseLong(line.substr(0, space));
            if (!kilobytes || *kilobytes < 0) return std::nullopt;
            const std::string_view unit =
                space == std::string_view::npos ? "" : Invariant::Trim(line.substr(space));
            // A missing unit is accepted and the number read as kB.
            if (!unit.empty() && unit != "kB") return std::nullopt;
            const long long megabytes = *kilobytes / 1024;
            return megabytes > 2147483647LL ? 2147483647 : static_cast<int>(megabytes);
        }
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    return std::nullopt;
}

int SystemInfo::SystemMemorySize() {
    std::ifstream file("/proc/meminfo");
    if (!file) return 0;
    // Files under /proc report no useful size, so a fixed block is read; MemTotal stands at the
    // top of the file.
    std::string text(4096, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Reaching the end early sets the stream's fail state, but gcount still tells how much
    // arrived.
    text.resize(static_cast<size_t>(file.gcount()));
    return ParseMemInfoMegabytes(text).value_or(0);
}

std::string SystemInfo::UserName() {
    // The account of the process first; the environment only when the account has no entry.
    passwd entry{};
    passwd* found = nullptr;
    char buffer[1024];
    // A missing entry also returns 0, with found left null. An entry too long for the buffer
    // returns an error and leads to USER. The name points into buffer, so it has to be copied out
    // before returning.
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name &&
        *found->pw_name) {
        return found->pw_name;
    }
    const char* user = std::getenv("USER");
    if (user && *user) return std::string(user).substr(0, 256);
    return "Unknown";
}

std::string SystemInfo::DeviceModel() {
    const std::string model = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    return model.empty() ? "PC" : model;
}

std::string SystemInfo::DeviceName() {
    char name[256] = {};
    // The last byte is held back and stays zero, so the name is terminated even if it was cut off.
    if (gethostname(name, sizeof name - 1) != 0 || !*name) return "localhost";
    return name;
}

std::string SystemInfo::OperatingSystem() {
    utsname info{};
    if (uname(&info) != 0) return "Linux";
    return std::string(info.sysname) + " " + info.release;
}

int SystemInfo::ProcessorCount() {
    // The standard library may return 0 when the count is unknown.
    const unsigned count = std::thread::hardware_concurrency();
    return count == 0 ? 1 : static_cast<int>(count);
}

bool SystemInfo::SupportsGyroscope() {
    return hasGyroscope.load();
}
bool SystemInfo::SupportsAccelerometer() {
    return hasAccelerometer.load();
}

void SystemInfo::ReportSensors(bool gyroscope, bool accelerometer) {
    // Two separate stores: a reader on another thread may briefly see one new flag and one old.
    hasGyroscope.store(gyroscope);
    hasAccelerometer.store(accelerometer);
}

/*
 * Renames a damaged file to a time-stamped name beside it, trying numbered names while one is in
 * use. SetAside builds each name and hands it to RenameNoReplace, whose three outcomes drive the
 * loop: moved ends it with the new path, taken leads to the next name, and failed ends it with the
 * reason left in errno. SetAsideLogged wraps this with one log line for either result.
 */
#include "engine/store/DamagedFile.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

namespace {

// Enough for any burst of damaged loads; past it something is wrong with the folder.
constexpr int MaxAttempts = 1000;

enum class Outcome { Moved, Taken, Failed };

// Renames without ever replacing an existing file. Filesystems without a no-replace rename fall back
// to a hard link and unlink, then to a checked rename.
Outcome RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return Outcome::Moved;
    if (errno == EEXIST) return Outcome::Taken;
    // These errors mean that the kernel or the filesystem lacks the flag; any other error is about
    // the files themselves, and the fallbacks would not help.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return Outcome::Failed;

    // A hard link fails when the target name exists, so it claims the name without a separate
    // check.
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0) return Outcome::Moved;
        // SetAside turns errno into its message, so the reason the first unlink failed must
        // outlive the cleanup of the new link.
        const int unlinkError = errno;
        ::unlink(to.c_str());
        errno = unlinkError;
        return Outcome::Failed;
    }
    if (errno == EEXIST) return Outcome::Taken;
    if (errno != EPERM && errno != ENOTSUP) return Outcome::Failed;

    std::error_code ignored;
    // The status is taken without following links, so a dangling symbolic link also counts as a
    // taken name.
    if (std::filesystem::symlink_status(to, ignored).type() != std::filesystem::file_type::not_found) {
        return Outcome::Taken;
    }
    return ::rename(from.c_str(), to.c_str()) == 0 ? Outcome::Moved : Outcome::Failed;
}

}  // namespace

std::optional<std::filesystem::path> DamagedFile::SetAside(const std::filesystem::path& file,
                                                           std::string* error) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    std::filesystem::path base = file;
    base += ".damaged-" + std::to_string(seconds.count());
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        std::filesystem::path aside = base;
        // For prefs.json at second 1700000000 the names tried are prefs.json.damaged-1700000000,
        // then the same with -1, -2 and so on up to -999.
        if (attempt > 0) aside += "-" + std::to_string(attempt);
        switch (RenameNoReplace(file, aside)) {
            case Outcome::Moved:
                return aside;
            case Outcome::Taken:
                continue;
            case Outcome::Failed:
                if (error) *error = "cannot rename " + file.string() + ": " + std::strerror(errno);
                return std::nullopt;
        }
    }
    if (error) *error = "every name for a copy of " + file.string() + " is taken";
    return std::nullopt;
}

bool DamagedFile::SetAsideLogged(const std::filesystem::path& file, std::string_view tag,
                                 std::string_view why) {
    std::string error;
    const std::string damaged = file.string() + " is damaged (" + std::string(why) + ")";
    if (const auto aside = SetAside(file, &error)) {
        Log::Error(tag, damaged + "; moved to " + aside->string() + ", starting afresh");
        return true;
    }
    Log::Error(tag,
               damaged + " and cannot be moved aside: " + error + "; it is left as it is and not saved over");
    return false;
}

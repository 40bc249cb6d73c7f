#include "engine/store/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace {

// An owned file descriptor, closed on every way out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd; }
    bool Valid() const { return fd >= 0; }
    // Closes now and reports whether the close succeeded (a failed close can mean lost data).
    bool Close() {
        const int closing = fd;
        fd = -1;
        return ::close(closing) == 0;
    }

private:
    int fd;
};

bool Fail(std::string* error, const std::string& what, const std::filesystem::path& path) {
    if (error) *error = what + " " + path.string() + ": " + std::strerror(errno);
    return false;
}

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Links deeper than this are taken for a loop, as the kernel does.
constexpr int MaxLinkDepth = 40;

// Follows symbolic links from path to the file they end at (which may not exist yet).
std::optional<std::filesystem::path> FollowLinks(std::filesystem::path path, std::string* error) {
    for (int depth = 0; depth < MaxLinkDepth; ++depth) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::error_code linkError;
        const std::filesystem::path target = std::filesystem::read_symlink(path, linkError);
        if (linkError) {
            if (error) *error = "cannot follow the link " + path.string() + ": " + linkError.message();
            return std::nullopt;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    if (error) *error = "cannot follow the links from " + path.string() + ": too many levels";
    return std::nullopt;
}

// What a file name holds when it is not a regular file, for messages; nothing for a regular file.
const char* SpecialKind(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return S_ISREG(mode) ? nullptr : "not a regular file";
}

// A stream the user named on purpose (/dev/null, a terminal, a pipe) takes the content as it is.
bool WriteInPlace(const std::filesystem::path& file, std::string_view content, std::string* error) {
    // Non-blocking open: a pipe nobody reads fails at once instead of waiting for ever.
    FileDescriptor out(::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!out.Valid()) {
        if (errno == ENXIO) {
            if (error) *error = "cannot write " + file.string() + ": nothing reads the pipe";
            return false;
        }
        return Fail(error, "cannot open", file);
    }
    struct stat info {};
    if (::fstat(out.Get(), &info) != 0) return Fail(error, "cannot inspect", file);
    if (!S_ISCHR(info.st_mode) && !S_ISFIFO(info.st_mode)) {
        if (error) *error = file.string() + " changed while it was opened; not written";
        return false;
    }
    const int flags = ::fcntl(out.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(out.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return Fail(error, "cannot write", file);
    if (!WriteAll(out.Get(), content)) return Fail(error, "cannot write", file);
    if (!out.Close()) return Fail(error, "cannot close", file);
    return true;
}

constexpr std::string_view TemporarySuffix = ".tmp";

// Creates "<file>.<process>-<count>.tmp" for one write and returns its descriptor (-1 on failure,
// with temporary naming the last name tried). Each write has a temporary file of its own: two
// writers of one file (two threads, two processes sharing a data folder) would otherwise write into
// the same temporary file and could rename a mix of both, or one's rename would find the other's
// file gone.
int CreateTemporary(const std::filesystem::path& file, std::filesystem::path& temporary) {
    static std::atomic<unsigned> writes{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = file;
        temporary += "." + std::to_string(::getpid()) + "-" + std::to_string(writes.fetch_add(1)) +
                     std::string(TemporarySuffix);
        // 0666 less the umask: the mode any new file of this process gets (0644 under the usual umask).
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The process id in a temporary file's name made for file ("<file>.<process>-<count>.tmp"), or 0
// when the name is not one.
pid_t WriterOf(const std::string& name, const std::string& file) {
    if (name.size() <= file.size() + 1 + TemporarySuffix.size() || !name.starts_with(file) ||
        name[file.size()] != '.' || !name.ends_with(TemporarySuffix))
        return 0;
    const std::string_view middle = std::string_view(name).substr(
        file.size() + 1, name.size() - file.size() - 1 - TemporarySuffix.size());
    const std::size_t dash = middle.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == middle.size()) return 0;
    const auto digits = [](std::string_view text) {
        return text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!digits(middle.substr(0, dash)) || !digits(middle.substr(dash + 1)) || dash > 9) return 0;
    return static_cast<pid_t>(std::stol(std::string(middle.substr(0, dash))));
}

// Whether a process of this id runs (one owned by another user counts: it may be writing).
bool Running(pid_t process) {
    return ::kill(process, 0) == 0 || errno == EPERM;
}

// The crash-safe replace of a regular (or missing) file: temporary file, flush, rename, flush folder.
// The new content keeps the mode of the file it replaces (existingMode), or the usual one for a new file.
bool ReplaceRegular(const std::filesystem::path& file, std::string_view content,
                    std::optional<mode_t> existingMode, std::string* error) {
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code folderError;
    std::filesystem::create_directories(folder, folderError);
    if (folderError) {
        if (error) *error = "cannot create " + folder.string() + ": " + folderError.message();
        return false;
    }

    std::filesystem::path temporary;
    FileDescriptor out(CreateTemporary(file, temporary));
    if (!out.Valid()) return Fail(error, "cannot create", temporary);
    // A failed write removes its temporary file: each write's name is new, so none would reuse it.
    const auto failWith = [&](const char* what, const std::filesystem::path& path) {
        const bool failed = Fail(error, what, path);
        ::unlink(temporary.c_str());
        return failed;
    };
    if (existingMode && ::fchmod(out.Get(), *existingMode & 07777) != 0)
        return failWith("cannot set the mode of", temporary);
    if (!WriteAll(out.Get(), content)) return failWith("cannot write", temporary);
    if (::fsync(out.Get()) != 0) return failWith("cannot flush", temporary);
    if (!out.Close()) return failWith("cannot close", temporary);
    if (::rename(temporary.c_str(), file.c_str()) != 0) return failWith("cannot replace", file);
    // The rename itself is durable only once the folder is flushed.
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.Valid() || ::fsync(directory.Get()) != 0) return Fail(error, "cannot flush", folder);
    return true;
}

}  // namespace

bool AtomicFile::Write(const std::filesystem::path& file, std::string_view content, std::string* error) {
    const auto target = FollowLinks(file, error);
    if (!target) return false;
    struct stat info {};
    if (::lstat(target->c_str(), &info) != 0) {
        if (errno != ENOENT) return Fail(error, "cannot inspect", *target);
        return ReplaceRegular(*target, content, std::nullopt, error);
    }
    if (S_ISREG(info.st_mode)) return ReplaceRegular(*target, content, info.st_mode, error);
    if (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode)) return WriteInPlace(*target, content, error);
    if (error) *error = target->string() + " is " + SpecialKind(info.st_mode) + ", not a file; not replaced";
    return false;
}

int AtomicFile::RemoveStaleTemporaries(const std::filesystem::path& file) {
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const std::string name = file.filename().string();
    std::error_code listError;
    std::filesystem::directory_iterator it(folder, listError);
    int removed = 0;
    // Never throws: a folder that cannot be listed (or stops listing) simply keeps its files.
    for (const std::filesystem::directory_iterator end; !listError && it != end; it.increment(listError)) {
        const std::filesystem::path& entry = it->path();
        const pid_t writer = WriterOf(entry.filename().string(), name);
        if (writer <= 0 || writer == ::getpid() || Running(writer)) continue;
        struct stat info {};
        if (::lstat(entry.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (::unlink(entry.c_str()) == 0) ++removed;
    }
    return removed;
}

std::optional<std::string> AtomicFile::Read(const std::filesystem::path& file, std::size_t maxBytes,
                                            std::string* error, ReadFailure* failure) {
    if (error) error->clear();
    if (failure) *failure = ReadFailure::None;
    const auto failed = [failure](ReadFailure kind) -> std::optional<std::string> {
        if (failure) *failure = kind;
        return std::nullopt;
    };
    FileDescriptor in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.Valid()) {
        if (errno == ENOENT || errno == ENOTDIR) return failed(ReadFailure::Missing);
        Fail(error, "cannot open", file);
        return failed(ReadFailure::Unreadable);
    }
    struct stat info {};
    if (::fstat(in.Get(), &info) != 0) {
        Fail(error, "cannot inspect", file);
        return failed(ReadFailure::Unreadable);
    }
    if (!S_ISREG(info.st_mode)) {
        if (error) *error = file.string() + " is not a regular file";
        return failed(ReadFailure::Unreadable);
    }
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        if (error) *error = file.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
        return failed(ReadFailure::TooLarge);
    }

    std::string content;
    char buffer[16 * 1024];
    while (true) {
        const ssize_t got = ::read(in.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail(error, "cannot read", file);
            return failed(ReadFailure::Unreadable);
        }
        if (got == 0) break;
        // The file may grow while it is read; the cap holds regardless.
        if (content.size() + static_cast<std::size_t>(got) > maxBytes) {
            if (error) *error = file.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
            return failed(ReadFailure::TooLarge);
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
    return content;
}

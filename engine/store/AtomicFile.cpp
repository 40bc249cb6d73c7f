#include "engine/store/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

bool AtomicFile::Write(const std::filesystem::path& file, std::string_view content, std::string* error) {
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code folderError;
    std::filesystem::create_directories(folder, folderError);
    if (folderError) {
        if (error) *error = "cannot create " + folder.string() + ": " + folderError.message();
        return false;
    }

    std::filesystem::path temporary = file;
    temporary += ".tmp";
    {
        FileDescriptor out(
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!out.Valid()) return Fail(error, "cannot create", temporary);
        if (!WriteAll(out.Get(), content)) return Fail(error, "cannot write", temporary);
        if (::fsync(out.Get()) != 0) return Fail(error, "cannot flush", temporary);
        if (!out.Close()) return Fail(error, "cannot close", temporary);
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const bool failed = Fail(error, "cannot replace", file);
        ::unlink(temporary.c_str());
        return failed;
    }
    // The rename itself is durable only once the folder is flushed.
    FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!directory.Valid() || ::fsync(directory.Get()) != 0) return Fail(error, "cannot flush", folder);
    return true;
}

std::optional<std::string> AtomicFile::Read(const std::filesystem::path& file, std::size_t maxBytes,
                                            std::string* error) {
    if (error) error->clear();
    FileDescriptor in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.Valid()) {
        if (errno != ENOENT && errno != ENOTDIR) Fail(error, "cannot open", file);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(in.Get(), &info) != 0) {
        Fail(error, "cannot inspect", file);
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        if (error) *error = file.string() + " is not a regular file";
        return std::nullopt;
    }
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        if (error) *error = file.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
        return std::nullopt;
    }

    std::string content;
    char buffer[16 * 1024];
    while (true) {
        const ssize_t got = ::read(in.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail(error, "cannot read", file);
            return std::nullopt;
        }
        if (got == 0) break;
        // The file may grow while it is read; the cap holds regardless.
        if (content.size() + static_cast<std::size_t>(got) > maxBytes) {
            if (error) *error = file.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
            return std::nullopt;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
    return content;
}

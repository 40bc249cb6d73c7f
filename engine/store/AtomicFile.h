#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Whole-file reads and crash-safe whole-file writes.
class AtomicFile {
public:
    // Replaces the file's content: writes a temporary file of this write's own beside it, flushes it to
    // disk, renames it over the file and flushes the folder. Readers see the old content or the new one,
    // never a mix, even after a crash or beside another writer of the same file (the last rename wins).
    // Creates missing folders. On failure the old file is untouched and error (if given) says why.
    // - Only a regular (or missing) file is replaced. A symbolic link keeps pointing where it points:
    //   the file it leads to is replaced (or created).
    // - A character device or named pipe (/dev/null, a terminal, a pipe) is written in place, without
    //   the crash safety; a pipe nobody reads is an error, not a wait.
    // - A folder, block device or socket is refused and left as it is.
    // - The file keeps its permission bits; a new file gets 0666 less the umask (0644 usually).
    static bool Write(const std::filesystem::path& file, std::string_view content,
                      std::string* error = nullptr);

    // Removes the temporary files a crashed Write of this file left beside it: those named for the
    // file whose writing process no longer runs. A live writer's file (this process's included) stays.
    // Returns how many were removed. For a store to call when it opens.
    static int RemoveStaleTemporaries(const std::filesystem::path& file);

    // Why a read gave nothing.
    enum class ReadFailure {
        None,        // the read succeeded
        Missing,     // the file or its folder does not exist
        Unreadable,  // it exists but cannot be opened or read, or is not a regular file
        TooLarge,    // it holds more than maxBytes
    };

    // Reads the whole file. Nothing when it is missing, unreadable or larger than maxBytes; error says which
    // (empty when the file or its folder simply does not exist), and failure (if given) which kind.
    static std::optional<std::string> Read(const std::filesystem::path& file, std::size_t maxBytes,
                                           std::string* error = nullptr, ReadFailure* failure = nullptr);
};

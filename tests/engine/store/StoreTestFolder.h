/*
 * Helpers for tests that touch files or the log: a folder that is deleted with its object, a
 * recorder of error lines, and whole-file reading and writing. Both classes clean up in their
 * destructors, so a test that returns early at a failed assertion still leaves nothing behind.
 */
#pragma once
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// A fresh temporary folder per test, removed afterwards.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "truckgame-store-XXXXXX").string();
        // mkdtemp replaces the six X in place, so it needs a writable buffer, and the pattern
        // holds the real path afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot create a temporary folder";
        path = pattern;
    }
    ~TemporaryFolder() {
        // With an error code, remove_all reports a failed deletion there instead of throwing out
        // of the destructor.
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

// Records the error lines of the engine log while alive.
class ErrorRecorder {
public:
    ErrorRecorder() {
        id = Debug::AddListener([this](const std::string& text, const std::string&, LogType type) {
            if (type == LogType::Error) errors.push_back(text);
        });
    }
    // The listener holds a pointer to this object, so it must be gone before the object is.
    ~ErrorRecorder() { Debug::RemoveListener(id); }
    std::vector<std::string> errors;

private:
    int id = 0;
};

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text can be read back by the
    // next one.
    std::ofstream(file, std::ios::binary) << text;
}

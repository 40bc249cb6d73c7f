#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// MP3 decoding of bytes as they arrive (libmpg123's feed interface), to interleaved stereo 16-bit
// frames (mono streams are doubled onto both sides).
// - The rate is fixed by the first frame; a later change of format is a fault.
// - A damaged frame or bytes that are no MP3 end the decoding: once Failed, nothing more is
//   decoded (no resynchronising on noise, which could play as noise).
// - At most `maxSearchBytes` are looked through for the first frame.
class Mp3StreamDecoder {
public:
    enum class Step {
        Frames,    // frames were appended
        NeedMore,  // feed more bytes
        Failed,    // see Error()
    };

    explicit Mp3StreamDecoder(std::size_t maxSearchBytes = 256 * 1024);
    ~Mp3StreamDecoder();
    Mp3StreamDecoder(const Mp3StreamDecoder&) = delete;
    Mp3StreamDecoder& operator=(const Mp3StreamDecoder&) = delete;

    void Feed(std::span<const char> bytes);
    // Decodes what has been fed, appending frames to `out` (2 samples per frame).
    Step Decode(std::vector<std::int16_t>& out);

    int frequency() const { return rate; }  // 0 before the first frame
    bool Failed() const { return failed; }
    const std::string& Error() const { return error; }

private:
    Step Fail(std::string why);
    struct Handle;
    std::unique_ptr<Handle> handle;
    std::size_t maxSearch;
    std::size_t fedBeforeFirstFrame = 0;
    int rate = 0;
    bool failed = false;
    std::string error;
};

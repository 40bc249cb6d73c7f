#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// A loopback internet-radio stand-in, plain HTTP and HTTPS (the test CA's localhost certificate):
// - "/tone/<Hz>.mp3": an endless MP3 stream of a sine of that frequency (44.1 kHz, 128 kbit/s),
//   encoded as it goes and sent at its playing rate (half a second ahead);
// - "/slow/<Hz>.mp3": the same after 1.5 s of silence on the line (headers first);
// - "/short.mp3": 2 s of a 440 Hz tone, then the end; "/noise.mp3": 1 s of good frames, then random
//   bytes; "/missing": 404; "/text": a page of text; "/stall": headers, then nothing.
// Every request is recorded. Thread-safe.
class StreamStandIn {
public:
    StreamStandIn();
    ~StreamStandIn();
    StreamStandIn(const StreamStandIn&) = delete;
    StreamStandIn& operator=(const StreamStandIn&) = delete;

    bool Running() const;
    // "http://127.0.0.1:PORT" (or "https://..."), without a trailing "/".
    std::string Base(bool tls = false) const;
    std::string Url(const std::string& path, bool tls = false) const;
    // Paths requested so far, in order.
    std::vector<std::string> Requests() const;
    // Streams being sent now.
    int Streaming() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

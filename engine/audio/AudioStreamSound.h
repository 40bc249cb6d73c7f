#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioStreamResult.h"

class AudioStreamBuffer;
class HttpStream;
class Mp3StreamDecoder;

// One opened internet audio stream: its transfer, its MP3 decoder and the thread that decodes into
// the ring its streamed clip plays from (about `RingSeconds` ahead). Made by
// AudioStreamSystem::OpenStream; Release (or destruction) ends the transfer and the thread and frees
// the buffers. A stream that ends or breaks stops filling the ring: what plays runs out into silence.
// Thread-safe.
class AudioStreamSound {
public:
    static constexpr double RingSeconds = 2.0;

    // Opens `url` and decodes up to its first frame before `deadline`; on Ok, `sound` holds the
    // playing-ready stream.
    static AudioStreamResult Open(const std::string& url, std::chrono::steady_clock::time_point deadline,
                                  std::shared_ptr<AudioStreamSound>& sound);

    ~AudioStreamSound();
    AudioStreamSound(const AudioStreamSound&) = delete;
    AudioStreamSound& operator=(const AudioStreamSound&) = delete;

    void Release();
    bool Released() const { return released.load(); }
    // The stream ended, broke or was released: no more frames will come.
    bool Finished() const { return finished.load(); }
    const std::shared_ptr<AudioStreamBuffer>& Ring() const { return ring; }
    const std::string& Url() const { return url; }

private:
    AudioStreamSound(std::string url, std::unique_ptr<HttpStream> stream,
                     std::unique_ptr<Mp3StreamDecoder> decoder, std::vector<std::int16_t> first);
    void Pump();

    std::string url;
    std::unique_ptr<HttpStream> stream;
    std::unique_ptr<Mp3StreamDecoder> decoder;
    std::shared_ptr<AudioStreamBuffer> ring;
    std::vector<std::int16_t> pending;  // decoded, not yet in the ring (the pump thread's)
    std::atomic<bool> stopping{false};
    std::atomic<bool> released{false};
    std::atomic<bool> finished{false};
    std::thread pump;
};

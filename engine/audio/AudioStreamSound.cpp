/*
 * Opens an MP3 stream on the calling thread, then keeps decoding it on a thread of its own into a
 * ring that playback reads. Open waits for the response and feeds the decoder until the first
 * samples appear, and only then builds the object, so the sample rate is known by then. The
 * constructor sizes the ring from that rate and starts the pump, which takes over the transfer,
 * the decoder and the pending samples. Release stops the pump and waits for it.
 */
#include "engine/audio/AudioStreamSound.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/audio/AudioStreamBuffer.h"
#include "engine/audio/Mp3StreamDecoder.h"
#include "engine/core/Log.h"
#include "engine/net/HttpStream.h"
#include "engine/net/HttpUrl.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr const char* Tag = "AudioStream";
constexpr std::size_t ReadBytes = 4096;
constexpr auto PumpWait = std::chrono::milliseconds(20);

// Clamped at zero, so a deadline already past gives an empty wait rather than a negative one.
std::chrono::milliseconds Left(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return std::max(left, std::chrono::milliseconds(0));
}

AudioStreamResult ResultOfFailure(const NetResult& result) {
    switch (result.status) {
        case NetStatus::HttpError:
            return AudioStreamResult::ErrHttp;
        case NetStatus::InvalidArgument:
            return AudioStreamResult::ErrInvalidUrl;
        case NetStatus::TimedOut:
            return AudioStreamResult::ErrTimeout;
        default:
            return AudioStreamResult::ErrNetConnect;
    }
}
}  // namespace

AudioStreamResult AudioStreamSound::Open(const std::string& url, Clock::time_point deadline,
                                         std::shared_ptr<AudioStreamSound>& sound) {
    // Cleared first, so every failing return leaves the caller with an empty pointer.
    sound.reset();
    if (!HttpUrl::Parse(url)) return AudioStreamResult::ErrInvalidUrl;
    auto stream = std::make_unique<HttpStream>(url);
    auto decoder = std::make_unique<Mp3StreamDecoder>();
    if (decoder->Failed()) return AudioStreamResult::ErrInternal;
    stream->Start();
    const HttpStream::State state = stream->WaitForResponse(Left(deadline));
    if (state == HttpStream::State::Connecting) return AudioStreamResult::ErrTimeout;
    if (state == HttpStream::State::Failed) return ResultOfFailure(stream->Result());
    if (state == HttpStream::State::Cancelled) return AudioStreamResult::ErrNetConnect;

    std::vector<std::int16_t> first;
    char bytes[ReadBytes];
    while (first.empty()) {
        if (Clock::now() >= deadline) return AudioStreamResult::ErrTimeout;
        // The wait is the shorter of 20 ms and the time left, so the deadline is checked again
        // soon even when no bytes arrive.
        const std::size_t got = stream->Read(bytes, std::min(Left(deadline), PumpWait));
        if (got == 0) {
            const HttpStream::State now = stream->GetState();
            // The transfer ended normally but gave no samples, so the body is at fault and not the
            // connection.
            if (now == HttpStream::State::Ended) return AudioStreamResult::ErrFormat;
            if (now == HttpStream::State::Failed) return ResultOfFailure(stream->Result());
            if (now == HttpStream::State::Cancelled) return AudioStreamResult::ErrNetConnect;
            continue;
        }
        decoder->Feed({bytes, got});
        // Decode can append good frames and then fail in the same call. Those frames are kept and
        // the sound still opens; Pump plays them and then stops on the failed decoder.
        if (decoder->Decode(first) == Mp3StreamDecoder::Step::Failed && first.empty()) {
            Log::Warning(Tag, HttpUrl::ForLog(url) + ": " + decoder->Error());
            return AudioStreamResult::ErrFormat;
        }
    }
    sound.reset(new AudioStreamSound(url, std::move(stream), std::move(decoder), std::move(first)));
    return AudioStreamResult::Ok;
}

AudioStreamSound::AudioStreamSound(std::string url, std::unique_ptr<HttpStream> stream,
                                   std::unique_ptr<Mp3StreamDecoder> decoder, std::vector<std::int16_t> first)
    : url(std::move(url)), stream(std::move(stream)), decoder(std::move(decoder)), pending(std::move(first)) {
    // The parameter of the same name has been moved from and is null, so the member must be named
    // through this.
    const int rate = this->decoder->frequency();
    // At 44100 Hz, 2.0 seconds make a ring of 88200 frames.
    ring = std::make_shared<AudioStreamBuffer>(static_cast<std::size_t>(std::ceil(RingSeconds * rate)), rate);
    // Started last, because the new thread uses the ring and the other members at once.
    pump = std::thread([this] { Pump(); });
}

AudioStreamSound::~AudioStreamSound() {
    Release();
}

void AudioStreamSound::Release() {
    // Only the first caller does the work; the destructor after an explicit Release returns here.
    if (released.exchange(true)) return;
    // Set before the transfer is cancelled, so that the pump leaves its loop when its read
    // returns. The join then ensures that nothing uses the stream or the decoder any more.
    stopping = true;
    stream->Cancel();
    if (pump.joinable()) pump.join();
    finished = true;
}

// Keeps the ring topped up: decoded frames go in as room appears, and bytes are read (and the
// transfer held back) only while decoded frames are not waiting.
void AudioStreamSound::Pump() {
    std::size_t offset = 0;  // samples of `pending` already in the ring
    char bytes[ReadBytes];
    while (!stopping) {
        if (offset < pending.size()) {
            const std::size_t frames = ring->Write(std::span<const std::int16_t>(pending).subspan(offset));
            // Write counts frames while offset counts samples, so 100 frames move it by 200.
            offset += frames * AudioStreamBuffer::Channels;
            if (offset < pending.size()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        pending.clear();
        offset = 0;
        // Tested only once pending has drained, so samples decoded ahead of a failure reach the
        // ring first.
        if (decoder->Failed()) break;
        const std::size_t got = stream->Read(bytes, PumpWait);
        if (got == 0) {
            const HttpStream::State state = stream->GetState();
            if (state != HttpStream::State::Open && state != HttpStream::State::Connecting) break;
            continue;
        }
        decoder->Feed({bytes, got});
        if (decoder->Decode(pending) == Mp3StreamDecoder::Step::Failed)
            Log::Warning(Tag, HttpUrl::ForLog(url) + ": " + decoder->Error());
    }
    // Whatever was decoded before a fault still plays; then silence.
    while (!stopping && offset < pending.size()) {
        offset +=
            ring->Write(std::span<const std::int16_t>(pending).subspan(offset)) * AudioStreamBuffer::Channels;
        if (offset < pending.size()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    finished = true;
}

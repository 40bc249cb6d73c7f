/*
 * Turns MP3 bytes that arrive in pieces of any size into 16-bit stereo samples through libmpg123.
 * Callers alternate Feed and Decode: Feed hands over bytes, and Decode drains what they complete
 * until the library asks for more. The first format report fixes the sample rate, and a failure in
 * either call is permanent.
 */
#include "engine/audio/Mp3StreamDecoder.h"

#include <mpg123.h>

#include <mutex>

namespace {
void InitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}
}  // namespace

struct Mp3StreamDecoder::Handle {
    mpg123_handle* mh = nullptr;
    ~Handle() {
        if (mh) mpg123_delete(mh);
    }
};

Mp3StreamDecoder::Mp3StreamDecoder(std::size_t maxSearchBytes)
    : handle(std::make_unique<Handle>()), maxSearch(maxSearchBytes) {
    InitOnce();
    int code = MPG123_OK;
    handle->mh = mpg123_new(nullptr, &code);
    if (!handle->mh) {
        Fail("the MP3 decoder could not be made");
        return;
    }
    mpg123_param(handle->mh, MPG123_FLAGS, MPG123_FORCE_STEREO | MPG123_QUIET | MPG123_NO_RESYNC, 0.0);
    // Clears the library's default output formats, so that only the rates listed below are
    // accepted, as stereo 16-bit. Without this the library could choose another encoding.
    mpg123_format_none(handle->mh);
    for (const long frequency : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
        mpg123_format(handle->mh, frequency, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(handle->mh) != MPG123_OK) Fail("the MP3 decoder could not open its feed");
}

Mp3StreamDecoder::~Mp3StreamDecoder() = default;

Mp3StreamDecoder::Step Mp3StreamDecoder::Fail(std::string why) {
    failed = true;
    // The first reason is kept. Returning Failed lets Decode report and leave in one statement.
    if (error.empty()) error = std::move(why);
    return Step::Failed;
}

void Mp3StreamDecoder::Feed(std::span<const char> bytes) {
    if (failed || bytes.empty()) return;
    // Counting stops once the rate is known, so the search limit never affects a stream that has
    // started.
    if (rate == 0) fedBeforeFirstFrame += bytes.size();
    if (mpg123_feed(handle->mh, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) !=
        MPG123_OK)
        Fail(std::string("the MP3 decoder refused its input: ") + mpg123_strerror(handle->mh));
}

Mp3StreamDecoder::Step Mp3StreamDecoder::Decode(std::vector<std::int16_t>& out) {
    if (failed) return Step::Failed;
    bool any = false;
    for (;;) {
        off_t frameNumber = 0;
        unsigned char* audio = nullptr;
        std::size_t bytes = 0;
        const int code = mpg123_decode_frame(handle->mh, &frameNumber, &audio, &bytes);
        // A format report carries no audio; it comes ahead of the samples it describes, so the
        // loop goes on to fetch them.
        if (code == MPG123_NEW_FORMAT) {
            long frequency = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(handle->mh, &frequency, &channels, &encoding);
            if (rate != 0 && frequency != rate) return Fail("the stream changed its sample rate");
            if (channels != 2 || encoding != MPG123_ENC_SIGNED_16)
                return Fail("the stream's format cannot be decoded to 16-bit stereo");
            rate = static_cast<int>(frequency);
            continue;
        }
        if (code == MPG123_OK) {
            if (rate == 0) return Fail("the stream gave audio before its format");
            const auto* samples = reinterpret_cast<const std::int16_t*>(audio);
            // bytes is a size, not a sample count: 1152 stereo frames are 4608 bytes, or 2304
            // samples.
            out.insert(out.end(), samples, samples + bytes / sizeof(std::int16_t));
            any = any || bytes > 0;
            continue;
        }
        if (code == MPG123_NEED_MORE) {
            // Checked only when the fed bytes are used up. With the default 262144 and feeds of
            // 4096 bytes, the 64th feed just reaches the limit and the 65th exceeds it.
            if (rate == 0 && fedBeforeFirstFrame > maxSearch)
                return Fail("no MP3 frame in the first " + std::to_string(maxSearch) + " bytes");
            return any ? Step::Frames : Step::NeedMore;
        }
        // Frames appended earlier in this call stay in out, so a caller should look there even
        // when the step is Failed.
        return Fail(std::string("the MP3 stream is damaged: ") + mpg123_strerror(handle->mh));
    }
}

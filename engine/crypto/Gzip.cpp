#include "engine/crypto/Gzip.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string>

namespace {

// Window bits 15 plus 16 select the gzip wrapper in zlib.
constexpr int GzipWindowBits = 15 + 16;
constexpr std::size_t ChunkSize = 64 * 1024;

// An owning zlib stream: ends itself on every way out.
class ZStream {
public:
    enum class Mode { Deflate, Inflate };

    ZStream(Mode mode, int level) : mode(mode) {
        stream.zalloc = Z_NULL;
        stream.zfree = Z_NULL;
        stream.opaque = Z_NULL;
        const int status = mode == Mode::Deflate ? deflateInit2(&stream, level, Z_DEFLATED, GzipWindowBits, 8,
                                                                Z_DEFAULT_STRATEGY)
                                                 : inflateInit2(&stream, GzipWindowBits);
        ready = status == Z_OK;
    }
    ~ZStream() {
        if (!ready) return;
        if (mode == Mode::Deflate) {
            deflateEnd(&stream);
        } else {
            inflateEnd(&stream);
        }
    }
    ZStream(const ZStream&) = delete;
    ZStream& operator=(const ZStream&) = delete;

    bool Ready() const { return ready; }
    z_stream* operator->() { return &stream; }
    z_stream* Get() { return &stream; }

private:
    Mode mode;
    z_stream stream{};
    bool ready = false;
};

std::string WithZlibMessage(const char* what, const char* message) {
    return std::string(what) + (message ? std::string(": ") + message : std::string());
}

}  // namespace

CryptoResult Gzip::Compress(ByteSpan data, int level) {
    if (level != DefaultLevel && (level < 0 || level > 9))
        return CryptoResult::Failure("gzip level must be 0 to 9");
    ZStream stream(ZStream::Mode::Deflate, level);
    if (!stream.Ready()) return CryptoResult::Failure("cannot start gzip compression");

    Bytes output;
    output.reserve(data.size() / 2 + 64);
    std::array<std::uint8_t, ChunkSize> chunk{};
    std::size_t offset = 0;
    int status = Z_OK;
    do {
        // zlib counts input in uInt; feed large buffers piecewise.
        const std::size_t feed = std::min<std::size_t>(data.size() - offset, UINT_MAX);
        stream->next_in = const_cast<Bytef*>(data.data() + offset);
        stream->avail_in = static_cast<uInt>(feed);
        offset += feed;
        const int flush = offset == data.size() ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream->next_out = chunk.data();
            stream->avail_out = static_cast<uInt>(chunk.size());
            status = deflate(stream.Get(), flush);
            if (status == Z_STREAM_ERROR) return CryptoResult::Failure("gzip compression failed");
            output.insert(output.end(), chunk.data(), chunk.data() + (chunk.size() - stream->avail_out));
        } while (stream->avail_out == 0);
    } while (offset < data.size());
    if (status != Z_STREAM_END) return CryptoResult::Failure("gzip compression did not finish");
    return CryptoResult::Success(std::move(output));
}

CryptoResult Gzip::Decompress(ByteSpan data, std::size_t maxOutputBytes) {
    if (data.size() < 2 || data[0] != 0x1F || data[1] != 0x8B) return CryptoResult::Failure("not gzip data");
    if (data.size() > UINT_MAX) return CryptoResult::Failure("gzip input too large");
    ZStream stream(ZStream::Mode::Inflate, 0);
    if (!stream.Ready()) return CryptoResult::Failure("cannot start gzip decompression");

    // zlib inflates straight into the output, which starts at one chunk and doubles as inflate fills
    // it, up to the cap. Nothing is sized from the trailer's length field: it comes from the input,
    // so a small forged file could otherwise claim the whole cap before a byte is inflated.
    Bytes output;
    std::size_t produced = 0;
    std::array<std::uint8_t, 64> probe{};
    stream->next_in = const_cast<Bytef*>(data.data());
    stream->avail_in = static_cast<uInt>(data.size());
    while (true) {
        if (produced == output.size() && produced < maxOutputBytes) {
            const std::size_t step = std::max(produced, ChunkSize);
            output.resize(step >= maxOutputBytes - produced ? maxOutputBytes : produced + step);
        }
        // At the cap, inflate into a scratch probe: any byte it yields is one past the cap.
        const bool atCap = produced == maxOutputBytes;
        std::uint8_t* room = atCap ? probe.data() : output.data() + produced;
        const std::size_t roomSize =
            atCap ? probe.size() : std::min<std::size_t>(output.size() - produced, UINT_MAX);
        stream->next_out = room;
        stream->avail_out = static_cast<uInt>(roomSize);
        const int status = inflate(stream.Get(), Z_NO_FLUSH);
        const std::size_t written = roomSize - stream->avail_out;
        if (atCap && written > 0) {
            return CryptoResult::Failure("gzip data inflates past the cap of " +
                                         std::to_string(maxOutputBytes) + " bytes");
        }
        produced += atCap ? 0 : written;

        if (status == Z_STREAM_END) {
            if (stream->avail_in == 0) break;
            // Another member follows (as "cat a.gz b.gz" makes); anything else is trailing garbage.
            if (stream->avail_in < 2 || stream->next_in[0] != 0x1F || stream->next_in[1] != 0x8B) {
                return CryptoResult::Failure("gzip data has trailing bytes after its last member");
            }
            if (inflateReset(stream.Get()) != Z_OK) return CryptoResult::Failure("gzip decompression failed");
            continue;
        }
        if (status == Z_OK) continue;
        if (status == Z_BUF_ERROR && stream->avail_in == 0)
            return CryptoResult::Failure("gzip data is truncated");
        if (status == Z_MEM_ERROR) return CryptoResult::Failure("gzip decompression ran out of memory");
        return CryptoResult::Failure(WithZlibMessage("gzip data is corrupt", stream->msg));
    }
    output.resize(produced);
    // The last doubling can leave up to half the buffer unused; do not pin it.
    if (output.capacity() / 2 > produced) output.shrink_to_fit();
    return CryptoResult::Success(std::move(output));
}

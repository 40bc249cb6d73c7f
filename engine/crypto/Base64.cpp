#include "engine/crypto/Base64.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Decoding tables, one per place in a group of four characters: each entry holds the character's
// six bits already shifted into their place in the 24-bit group, so a group decodes with four
// lookups OR-ed together. A character outside the alphabet sets the top byte, which no valid
// group touches: one test per group validates all four characters.
constexpr std::uint32_t NotBase64 = 0xFF000000u;

struct DecodeTables {
    std::array<std::uint32_t, 256> place[4];
};

constexpr DecodeTables MakeDecodeTables() {
    DecodeTables tables{};
    for (auto& place : tables.place)
        for (auto& entry : place) entry = NotBase64;
    for (std::uint32_t i = 0; i < 64; ++i) {
        const auto c = static_cast<unsigned char>(Alphabet[i]);
        tables.place[0][c] = i << 18;
        tables.place[1][c] = i << 12;
        tables.place[2][c] = i << 6;
        tables.place[3][c] = i;
    }
    return tables;
}
constexpr DecodeTables Tables = MakeDecodeTables();

// Encoding table: each 12-bit value maps to its two characters, so three bytes encode with two lookups.
constexpr std::array<std::array<char, 2>, 4096> MakePairTable() {
    std::array<std::array<char, 2>, 4096> pairs{};
    for (int i = 0; i < 4096; ++i) pairs[i] = {Alphabet[i >> 6], Alphabet[i & 63]};
    return pairs;
}
constexpr auto Pairs = MakePairTable();

inline std::uint32_t DecodeGroup(const unsigned char* in) {
    return Tables.place[0][in[0]] | Tables.place[1][in[1]] | Tables.place[2][in[2]] | Tables.place[3][in[3]];
}

// The reason for the first character in text[from, end) that is not in the alphabet.
const char* BadCharacterReason(std::string_view text, std::size_t from, std::size_t end) {
    for (std::size_t i = from; i < end; ++i) {
        if (Tables.place[3][static_cast<unsigned char>(text[i])] != NotBase64) continue;
        return text[i] == '=' ? "Base64 padding is misplaced"
                              : "Base64 text holds a character outside the alphabet";
    }
    return "Base64 text holds a character outside the alphabet";
}

#if defined(__x86_64__)
// Decodes whole blocks of 32 characters into 24 bytes with AVX2 while at least `groups` remain
// beyond the block's 32-byte store, and returns how many groups it decoded. It stops at the first
// block holding a character outside the alphabet and leaves that block to the checked scalar loop,
// which reports the first fault exactly.
//  - Validity: a character is in the alphabet when the bit masks picked by its low and its high
//    nibble share no bit.
//  - Value: the character plus an offset picked by its high nibble ("/" shares its nibble with "+").
__attribute__((target("avx2"))) std::size_t DecodeBlocksAvx2(const unsigned char* in, std::uint8_t* out,
                                                             std::size_t groups) {
    const __m256i lowMasks = _mm256_setr_epi8(
        0x15, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A, 0x15,
        0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x13, 0x1A, 0x1B, 0x1B, 0x1B, 0x1A);
    const __m256i highMasks = _mm256_setr_epi8(
        0x10, 0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10,
        0x10, 0x01, 0x02, 0x04, 0x08, 0x04, 0x08, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10);
    const __m256i offsets = _mm256_setr_epi8(0, 16, 19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16,
                                             19, 4, -65, -65, -71, -71, 0, 0, 0, 0, 0, 0, 0, 0);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i slash = _mm256_set1_epi8('/');
    // Big-endian three bytes out of each 32-bit group, then the six useful dwords side by side.
    const __m256i byteOrder = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, 2, 1,
                                               0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    const __m256i dwordOrder = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);

    std::size_t done = 0;
    // A block is 8 groups; its 32-byte store needs 11 groups' worth (33 bytes) of output room.
    while (done + 11 <= groups) {
        const __m256i text = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
        const __m256i high = _mm256_and_si256(_mm256_srli_epi32(text, 4), nibble);
        const __m256i low = _mm256_and_si256(text, nibble);
        const __m256i bad =
            _mm256_and_si256(_mm256_shuffle_epi8(lowMasks, low), _mm256_shuffle_epi8(highMasks, high));
        if (!_mm256_testz_si256(bad, bad)) break;
        const __m256i offset =
            _mm256_shuffle_epi8(offsets, _mm256_add_epi8(high, _mm256_cmpeq_epi8(text, slash)));
        const __m256i values = _mm256_add_epi8(text, offset);
        const __m256i pairs = _mm256_maddubs_epi16(values, _mm256_set1_epi32(0x01400140));
        const __m256i groupsOf24 = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00011000));
        const __m256i packed =
            _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(groupsOf24, byteOrder), dwordOrder);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), packed);
        in += 32;
        out += 24;
        done += 8;
    }
    return done;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

std::string Base64::Encode(ByteSpan bytes) {
    std::string text((bytes.size() + 2) / 3 * 4, '=');
    char* out = text.data();
    const std::uint8_t* in = bytes.data();
    const std::size_t whole = bytes.size() / 3 * 3;
    for (std::size_t i = 0; i < whole; i += 3, out += 4) {
        const std::uint32_t group =
            (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
        const auto& high = Pairs[group >> 12];
        const auto& low = Pairs[group & 0xFFF];
        out[0] = high[0];
        out[1] = high[1];
        out[2] = low[0];
        out[3] = low[1];
    }
    // The last one or two bytes; the "=" padding is already in place.
    const std::size_t rest = bytes.size() - whole;
    if (rest > 0) {
        const std::uint32_t group = (std::uint32_t{in[whole]} << 16) | (rest == 2 ? in[whole + 1] << 8 : 0);
        out[0] = Alphabet[(group >> 18) & 63];
        out[1] = Alphabet[(group >> 12) & 63];
        if (rest == 2) out[2] = Alphabet[(group >> 6) & 63];
    }
    return text;
}

CryptoResult Base64::Decode(std::string_view text) {
    if (text.size() % 4 != 0) return CryptoResult::Failure("Base64 length is not a multiple of 4");
    if (text.empty()) return CryptoResult::Success({});
    std::size_t padding = 0;
    if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;

    // Every group but the last is four data characters; the last may end in padding.
    const std::size_t groups = text.size() / 4;
    Bytes bytes((text.size() - padding) * 6 / 8);
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    std::uint8_t* out = bytes.data();
    const std::size_t fullGroups = padding == 0 ? groups : groups - 1;
    // Groups are checked in order, so the first bad character found is the first in the text.
    std::size_t g = 0;
#if defined(__x86_64__)
    if (HasAvx2()) {
        g = DecodeBlocksAvx2(in, out, fullGroups);
        in += g * 4;
        out += g * 3;
    }
#endif
    // While another group follows, each group stores four bytes at once (big-endian, the fourth is
    // overwritten by the next group).
    for (; g + 1 < fullGroups; ++g, in += 4, out += 3) {
        const std::uint32_t group = DecodeGroup(in);
        if (group & NotBase64) return CryptoResult::Failure(BadCharacterReason(text, g * 4, g * 4 + 4));
        const std::uint32_t bigEndian = __builtin_bswap32(group << 8);
        std::memcpy(out, &bigEndian, 4);
    }
    for (; g < fullGroups; ++g, in += 4, out += 3) {
        const std::uint32_t group = DecodeGroup(in);
        if (group & NotBase64) return CryptoResult::Failure(BadCharacterReason(text, g * 4, g * 4 + 4));
        out[0] = static_cast<std::uint8_t>(group >> 16);
        out[1] = static_cast<std::uint8_t>(group >> 8);
        out[2] = static_cast<std::uint8_t>(group);
    }
    if (padding > 0) {
        // Only the data characters of the last group are looked up: "=" there decodes as zero bits.
        const std::size_t start = fullGroups * 4;
        const std::uint32_t group =
            Tables.place[0][in[0]] | Tables.place[1][in[1]] | (padding == 1 ? Tables.place[2][in[2]] : 0u);
        if (group & NotBase64)
            return CryptoResult::Failure(BadCharacterReason(text, start, start + 4 - padding));
        // Leftover bits (4 with "==", 2 with "=") must be zero in a canonical encoding.
        const std::uint32_t leftover = padding == 2 ? 0xFFFFu : 0xFFu;
        if (group & leftover)
            return CryptoResult::Failure("Base64 text has non-zero bits before its padding");
        out[0] = static_cast<std::uint8_t>(group >> 16);
        if (padding == 1) out[1] = static_cast<std::uint8_t>(group >> 8);
    }
    return CryptoResult::Success(std::move(bytes));
}

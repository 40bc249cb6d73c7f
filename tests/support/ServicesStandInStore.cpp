/*
 * Keeps uploaded content in one map keyed by the upper-case MD5 of its bytes, and answers from
 * that map. Upload checks a request and adds an entry, Put adds one without checks, and both
 * return the address that Stored later serves. Check tells a client whether a hash is already
 * there, so that it can skip the upload.
 */
#include "tests/support/ServicesStandInStore.h"

#include <openssl/evp.h>

#include <cstdio>

namespace {
using Json = nlohmann::json;
using Reply = ServicesStandInRooms::Reply;

// The HTTP status stays 200; the refusal shows only in the JSON members.
Reply Refusal(const std::string& code, const std::string& detail) {
    Reply reply;
    reply.json = Json{{"status", false}, {"errorCode", code}, {"errorDetail", detail}};
    return reply;
}

// Names match without regard to case, and the first match wins. The pointer refers into the
// request, so it must not outlive it; null means no such header.
const std::string* Header(const ServicesStandIn::Request& request, const std::string& name) {
    for (const auto& [key, value] : request.headers)
        if (key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                return std::tolower(a) == std::tolower(b);
            }))
            return &value;
    return nullptr;
}
}  // namespace

std::string ServicesStandInStore::Md5Upper(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr) != 1) return {};
    std::string hex;
    // Two hex digits and the terminator: byte 10 becomes "0A". MD5's 16 bytes give 32 characters.
    char pair[3];
    for (unsigned int i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, "%02X", digest[i]);
        hex += pair;
    }
    return hex;
}

std::string ServicesStandInStore::Base64Decode(const std::string& text, bool& ok) {
    ok = false;
    // Padded Base64 comes in groups of four characters, each decoding to three bytes.
    if (text.size() % 4 != 0) return {};
    std::string out(text.size() / 4 * 3, '\0');
    const int size =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (size < 0) return {};
    // EVP_DecodeBlock counts padding as zero bytes, so these are cut off again. "TQ==" decodes to
    // three bytes, has two padding signs and leaves the single byte "M".
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') ++padding;
    if (text.size() > 1 && text[text.size() - 2] == '=') ++padding;
    out.resize(static_cast<std::size_t>(size) - padding);
    ok = true;
    return out;
}

Reply ServicesStandInStore::Check(const ServicesStandIn::Request& request, const std::string& base) const {
    Reply reply;
    const auto hash = request.Query("hash");
    // The lookup is exact, so a hash in lower case is not found; a missing one gets the same
    // answer.
    if (hash && items.count(*hash))
        reply.json = Json{{"status", true}, {"url", StoredUrl(base, *hash)}};
    else
        reply.json = Json{{"status", false}};
    return reply;
}

Reply ServicesStandInStore::Upload(const ServicesStandIn::Request& request, const std::string& base) {
    // This must come first: the metadata header is dereferenced below without another null check.
    for (const char* name : {"hash", "gameName", "gameVersion", "additionalData"})
        if (Header(request, name) == nullptr)
            return Refusal("UPLOAD-HEADER", std::string("no header ") + name);
    bool decoded = false;
    const std::string metadata = Base64Decode(*Header(request, "additionalData"), decoded);
    // With exceptions off, bad text gives a discarded value, which is tested together with the
    // decoding result.
    const Json parsed = Json::parse(metadata, nullptr, false);
    if (!decoded || parsed.is_discarded() || !parsed.is_object())
        return Refusal("UPLOAD-METADATA", "additionalData is no Base64 of a JSON object");
    if (request.files.size() != 1) return Refusal("UPLOAD-FILE", "expected one file part");
    const ServicesStandIn::FilePart& part = request.files.front();
    const std::string hash = Md5Upper(part.content);
    if (part.name != hash) return Refusal("UPLOAD-HASH", "the part's name is not its content's MD5");
    // Uploading the same content again replaces its metadata.
    items[hash] = Item{part.content, metadata};
    Reply reply;
    reply.json = Json{{"status", true}, {"url", StoredUrl(base, hash)}};
    return reply;
}

Reply ServicesStandInStore::Stored(const ServicesStandIn::Request& request) const {
    const std::string prefix = "/store/";
    // The clamp keeps substr from throwing when the path is shorter than the prefix.
    const auto it = items.find(request.path.substr(std::min(request.path.size(), prefix.size())));
    Reply reply;
    if (it == items.end()) {
        reply.status = 404;
        return reply;
    }
    reply.text = it->second.bytes;
    reply.contentType = "application/octet-stream";
    // The metadata goes back as plain JSON text, and only when it says something.
    const Json metadata = Json::parse(it->second.metadata, nullptr, false);
    // Both no text at all and "{}" count as empty, and then no header is sent.
    const bool empty = it->second.metadata.empty() || (metadata.is_object() && metadata.empty());
    if (!empty) reply.headers.emplace_back("additionalData", it->second.metadata);
    return reply;
}

std::string ServicesStandInStore::Put(const std::string& bytes, const std::string& metadata,
                                      const std::string& base) {
    const std::string hash = Md5Upper(bytes);
    items[hash] = Item{bytes, metadata};
    return StoredUrl(base, hash);
}

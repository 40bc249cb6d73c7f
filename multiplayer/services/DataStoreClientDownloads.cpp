// The downloads and the asset-package request of DataStoreClient.
#include "engine/core/Log.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpUrl.h"
#include "engine/render/RuntimeAssets.h"
#include "engine/render/Texture2D.h"
#include "multiplayer/services/DataStoreClient.h"
#include "multiplayer/transport/MultiPlayer.h"

#include <array>

namespace Orvex::MP {

namespace {
// Fetches images into textures and asks for asset packages, handing each outcome to the caller's
// callback instead of returning it. Both texture paths first pass Fetchable and then differ in
// where the size comes from: DownloadTexture lets the decoded image decide, while
// DownloadTextureRaw takes size and format from a response header through ReadShape and demands a
// body of exactly that many bytes. DataStoreUrl has a stricter address check and reads its JSON
// reply through ReplyReader. An empty callback is accepted throughout, and a refused address calls
// back before the method returns.
constexpr const char* Tag = "DataStore";

// A header can name only the formats listed here. The comparison is exact, letter case included.
std::optional<TextureFormat> FormatNamed(const std::string& name) {
    constexpr std::array formats{TextureFormat::Alpha8,   TextureFormat::R8,     TextureFormat::RGB24,
                                 TextureFormat::RGBA32,   TextureFormat::ARGB32, TextureFormat::BGRA32,
                                 TextureFormat::RGBAFloat};
    for (const TextureFormat format : formats)
        if (TextureFormats::Name(format) == name) return format;
    return std::nullopt;
}

// The defaults are in real use: a reply without the header is taken as a single RGBA32 pixel.
struct RawShape {
    int width = 1;
    int height = 1;
    TextureFormat format = TextureFormat::RGBA32;
};

// The size and format the "additionalData" header names; nothing when it is unreadable, names an
// unknown format or a size the texture cannot have.
std::optional<RawShape> ReadShape(const HttpHeaders& headers) {
    const std::string* header = headers.Find("additionalData");
    // A missing header is no failure. The default shape stands, so the body must then be exactly 1
    // * 1 * 4 = 4 bytes.
    if (header == nullptr) return RawShape{};
    const auto json = ReplyReader::Parse(*header);
    if (!json || !json->is_object()) return std::nullopt;
    const auto width = ReplyReader::Int(*json, "textureWidth");
    const auto height = ReplyReader::Int(*json, "textureHeight");
    const auto formatName = ReplyReader::Text(*json, "textureFormat");
    if (!width || !height || !formatName) return std::nullopt;
    const auto format = FormatNamed(*formatName);
    // The lower bound keeps a negative side from turning into a huge std::size_t when the caller
    // multiplies; the upper bound limits the texture the caller creates.
    if (!format || *width < 1 || *height < 1 || *width > Texture2D::MaxImageSide ||
        *height > Texture2D::MaxImageSide)
        return std::nullopt;
    return RawShape{*width, *height, *format};
}

// A view over the request's own body, not a copy, so use it only while the request lives.
std::span<const std::uint8_t> BodyBytes(const HttpRequest& done) {
    return {reinterpret_cast<const std::uint8_t*>(done.Body().data()), done.Body().size()};
}

// Downloads are http/https only; anything else fails before a request is made.
bool Fetchable(const std::string& url) {
    if (HttpUrl::Parse(url)) return true;
    Log::Error(Tag, "not an http or https address: {0}", HttpUrl::ForLog(url));
    return false;
}
}  // namespace

void DataStoreClient::DownloadTexture(const std::string& url, TextureCallback callback) {
    if (!Fetchable(url)) {
        if (callback) callback(false, {});
        return;
    }
    http.WebRequestGetRaw(
        url, {},
        [callback](HttpRequest& done) {
            // The image sets the size, so the header's size is not needed; starting at 1 x 1 keeps a
            // header's claim from allocating anything.
            Ref<Texture2D> texture = Texture2D::Create(1, 1, TextureFormat::RGBA32, false);
            if (!texture->LoadImage(BodyBytes(done))) {
                Log::Error(Tag, "the download is no PNG or JPEG image: {0}", HttpUrl::ForLog(done.Url()));
                // The callback gets an empty reference on failure, so nobody else would ever
                // release this texture.
                RuntimeAssets::Release(texture);
                if (callback) callback(false, {});
                return;
            }
            if (callback) callback(true, texture);
        },
        [callback](const std::string&) {
            if (callback) callback(false, {});
        },
        Texture2D::MaxImageFileBytes);
}

void DataStoreClient::DownloadTextureRaw(const std::string& url, TextureCallback callback) {
    if (!Fetchable(url)) {
        if (callback) callback(false, {});
        return;
    }
    http.WebRequestGetRaw(
        url, {},
        [callback](HttpRequest& done) {
            const auto shape = ReadShape(done.ResponseHeaders());
            // The sides are widened to std::size_t before multiplying, so the product is not
            // computed in int. A 4 x 2 RGBA32 shape expects 4 * 2 * 4 = 32 bytes. The 0 only fills
            // in for a missing shape, which the next check refuses by itself.
            const std::size_t expected = shape ? std::size_t(shape->width) * std::size_t(shape->height) *
                                                     std::size_t(TextureFormats::BytesPerPixel(shape->format))
                                               : 0;
            if (!shape || done.Body().size() != expected) {
                Log::Error(Tag, "the download's pixels do not fit its metadata: {0}",
                           HttpUrl::ForLog(done.Url()));
                if (callback) callback(false, {});
                return;
            }
            // The texture is created only after the body length has matched, so a header claiming
            // a large size allocates nothing unless that many bytes really came.
            Ref<Texture2D> texture = Texture2D::Create(shape->width, shape->height, shape->format, false);
            texture->LoadRawTextureData(BodyBytes(done));
            texture->Apply();
            if (callback) callback(true, texture);
        },
        [callback](const std::string&) {
            if (callback) callback(false, {});
        },
        Texture2D::MaxImageFileBytes);
}

// Adds nothing of its own: the request is the GET in DataStoreUrl, with the same https rule and
// the same callback.
void DataStoreClient::UploadAssetPackage(const std::string& url, PackageCallback complete) {
    DataStoreUrl(url, std::move(complete));
}

void DataStoreClient::DataStoreUrl(const std::string& url, PackageCallback complete) {
    const MultiPlayer* owner = multiPlayer();
    const auto parsed = HttpUrl::Parse(url);
    // The request carries the player's hash, so it goes over https only.
    if (owner == nullptr || !parsed || parsed->scheme != "https") {
        Log::Error(Tag, "asset packages are asked for over https only: {0}", HttpUrl::ForLog(url));
        if (complete) complete(false, ReplyReader::Json::object());
        return;
    }
    // Shared by the success and failure handlers, so both report an unreadable reply alike: false
    // and an empty object.
    const auto read = [complete](const std::string& body) {
        if (!complete) return;
        const auto json = ReplyReader::Parse(body);
        if (!json || !json->is_object()) {
            complete(false, ReplyReader::Json::object());
            return;
        }
        const auto status = ReplyReader::Bool(*json, "status");
        // A status that is missing or cannot be read as a bool counts as false, yet the JSON is
        // still passed on so the caller can look at the rest.
        complete(status.value_or(false), *json);
    };
    // A failed request has no body to read: it reads as unreadable.
    http.WebRequestGet(
        url,
        {{"hash", owner->PlayerHash}, {"GameName", owner->gameName}, {"GameVersion", owner->gameVersion}},
        read, [read](const std::string&) { read(""); }, 0);
}

}  // namespace Orvex::MP

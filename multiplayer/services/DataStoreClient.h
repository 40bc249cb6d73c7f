#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Coroutine.h"
#include "engine/scene/Ref.h"
#include "multiplayer/services/ReplyReader.h"
#include "multiplayer/services/ServicesHttp.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HttpRequest;
class Texture;
class Texture2D;
template <class T>
class TypeBuilder;

namespace Orvex::MP {

class MultiPlayer;

// The client of a session's data store: uploads bytes or a texture once per content hash, reports
// upload progress, and downloads textures by address. It sits on the MultiPlayer's object, reads
// the session's data-store address, player hash and product name from it, and ends its transfers
// and routines with itself.
//
// Uploads: `complete(ok, url, progress, length)`, always with the number of bytes being uploaded.
// - The content's upper-case MD5 is checked first; content the store holds calls complete once
//   with (true, url, 1) and sends nothing more.
// - Otherwise a multipart POST follows; progress calls (false, "", 0..1) come at once and every
//   0.1 s of game time until it ends; then (true, url, progress) or (false, "", -1).
// - Without a joined session (no https data-store address), bad metadata or content that cannot be
//   encoded, complete(false, "", -1) comes at once.
// Downloads: `callback(ok, texture)`, false with an empty handle for every failure. Addresses are
// http/https only; bodies are capped at the image decoder's file cap.
// Main thread only; every callback runs on it.
class DataStoreClient : public Behaviour {
public:
    using UploadCallback =
        std::function<void(bool ok, const std::string& url, float progress, std::int64_t length)>;
    using TextureCallback = std::function<void(bool ok, Ref<Texture2D> texture)>;
    using PackageCallback = std::function<void(bool ok, const ReplyReader::Json& reply)>;
    using Metadata = std::optional<nlohmann::json>;

    static constexpr float ProgressIntervalSeconds = 0.1f;
    static constexpr int JpegQuality = 75;

    // Uploads the bytes with the caller's metadata object (none: an empty object).
    void UploadByte(std::string bytes, Metadata additionalData, UploadCallback complete,
                    const std::string& fileName);
    // Uploads the texture's encoded image: PNG when its format has an alpha channel, else JPEG at
    // quality 75; the metadata gains "textureWidth", "textureHeight" and "textureAlphaChannel".
    // Only two-dimensional textures can be encoded.
    void UploadTexture(const Texture& texture, Metadata additionalData, UploadCallback complete,
                       const std::string& fileName);
    // Uploads the texture's raw pixel bytes as they lie in memory; the metadata also gains
    // "textureFormat" so the download can rebuild it.
    void UploadTextureRaw(const Texture2D& texture, Metadata additionalData, UploadCallback complete,
                          const std::string& fileName);
    // The upload routine the three above start.
    void DataStoreUpload(std::string bytes, Metadata additionalData, UploadCallback complete,
                         const std::string& fileName);

    // Downloads a PNG or JPEG image and decodes it at its own size.
    void DownloadTexture(const std::string& url, TextureCallback callback);
    // Downloads raw pixel bytes and rebuilds the texture from the reply's "additionalData" header
    // (1 x 1 RGBA32 without one); bytes that do not fit that size and format fail.
    void DownloadTextureRaw(const std::string& url, TextureCallback callback);

    // Asks an https address about an asset package with the player's hash; complete gets the reply
    // object (an empty one when unreadable) and whether its "status" was true.
    void UploadAssetPackage(const std::string& url, PackageCallback complete);
    void DataStoreUrl(const std::string& url, PackageCallback complete);

    // The store's addresses under its base ("https://domain/"); names are form-encoded.
    static std::string CheckUrl(const std::string& base, const std::string& hash, const std::string& gameName,
                                const std::string& gameVersion);
    static std::string UploadUrl(const std::string& base) { return base + "upload"; }
    // The part's file name: the given name reduced to a bare file name, the hash when nothing is left.
    static std::string PartFileName(const std::string& fileName, const std::string& hash);

    // Transfers (checks, uploads, downloads) sent and not yet ended.
    std::size_t Pending() const;

    MultiPlayer* multiPlayer() const;
    static void Reflect(TypeBuilder<DataStoreClient>& type);

protected:
    // Drops every transfer under way: nothing is called after the client is gone.
    void OnDestroy() override;

private:
    struct Upload;

    void OnCheckEnded(const std::shared_ptr<Upload>& upload, const std::string& text, bool succeeded);
    void StartPost(const std::shared_ptr<Upload>& upload);
    void OnPostEnded(const std::shared_ptr<Upload>& upload, HttpRequest& done);
    void Finish(const std::shared_ptr<Upload>& upload, bool ok, const std::string& url, float progress);
    Coroutine ProgressRoutine(std::shared_ptr<Upload> upload);
    std::string StoreBase() const;

    ServicesHttp http;
    std::vector<std::shared_ptr<Upload>> uploads;
};

}  // namespace Orvex::MP

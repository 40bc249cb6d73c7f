/*
 * Uploads bytes and textures to the session's data store, sending content only when the store does
 * not report having it. The upload entry points all lead to DataStoreUpload, which fills an Upload
 * record and asks the store about its hash; OnCheckEnded then either finishes with the known
 * address or lets StartPost send the bytes. While the POST runs, ProgressRoutine reports to the
 * caller, and OnPostEnded closes the upload. The record is shared by the list, the callbacks and
 * the routine, and its `finished` flag tells them that the upload is over.
 */
#include "multiplayer/services/DataStoreClient.h"

#include "engine/core/Log.h"
#include "engine/crypto/Md5.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpUrl.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "multiplayer/services/ServicesText.h"
#include "multiplayer/transport/MultiPlayer.h"

#include <algorithm>

namespace Orvex::MP {

namespace {
constexpr const char* Tag = "DataStore";

// The reply's "url" when "status" is true and the address is one a player could fetch; a stored
// address that is not http(s) counts as a refusal rather than a success nobody can use.
std::optional<std::string> StoredUrl(const std::string& body) {
    const auto json = ReplyReader::Parse(body);
    if (!json || !json->is_object()) return std::nullopt;
    // A missing status counts the same as a false one: the reply gives no address.
    const auto status = ReplyReader::Bool(*json, "status");
    if (!status || !*status) return std::nullopt;
    auto url = ReplyReader::Text(*json, "url");
    if (!url || !HttpUrl::Parse(*url)) return std::nullopt;
    return url;
}
}  // namespace

// The state of one upload from check to result. It is held by shared pointers, so a callback or
// the routine can still read it after the list has dropped it.
struct DataStoreClient::Upload {
    // Moved into the form part by StartPost; from then on only `length` tells the size.
    std::string bytes;
    std::string metadataJson;
    std::string fileName;
    std::string base;  // the store checked, which the POST goes to
    std::string hash;
    std::int64_t length = 0;
    bool alreadyStored = false;  // the check found the content
    // Set once, by Finish or OnDestroy. It silences later results, ends the progress loop and lets
    // the next upload remove the record.
    bool finished = false;
    UploadCallback complete;
    std::unique_ptr<HttpRequest> request;  // the POST, once sent
    // Assigned only once a POST starts, yet Finish and OnDestroy stop it in every case, also after
    // a mere check.
    CoroutineHandle progress;
};

void DataStoreClient::Reflect(TypeBuilder<DataStoreClient>& type) {
    type.Base<Behaviour>();
}

// Looked up on each call, so the result follows the component as it comes and goes; null without
// an object or without the component on it.
MultiPlayer* DataStoreClient::multiPlayer() const {
    const Ref<GameObject> object = gameObject();
    return object ? object->GetComponent<MultiPlayer>().Get() : nullptr;
}

// Without a MultiPlayer the base is an empty text, which DataStoreUpload refuses.
std::string DataStoreClient::StoreBase() const {
    const MultiPlayer* owner = multiPlayer();
    return owner ? owner->networkInfo.dataStoreServer : std::string();
}

std::string DataStoreClient::CheckUrl(const std::string& base, const std::string& hash,
                                      const std::string& gameName, const std::string& gameVersion) {
    return base + "check?hash=" + HttpUrl::FormEncode(hash) + "&gameName=" + HttpUrl::FormEncode(gameName) +
           "&gameVersion=" + HttpUrl::FormEncode(gameVersion);
}

// `C:\pics\a"b.png` is cut to `a"b.png` and then loses its quote: `ab.png`. Without a separator
// find_last_of gives npos, and adding 1 wraps to 0, so the whole name stays; "dir/" leaves nothing
// and yields the hash.
std::string DataStoreClient::PartFileName(const std::string& fileName, const std::string& hash) {
    // The name lands in the part's header: no path, no quotes, no line breaks or other controls.
    std::string name = fileName.substr(std::min(fileName.size(), fileName.find_last_of("/\\") + 1));
    // The cast keeps the bytes of UTF-8 letters: where char is signed they are negative and would
    // otherwise count as below 0x20.
    std::erase_if(name, [](char c) { return c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    if (name == "." || name == "..") name.clear();
    return name.empty() ? hash : name;
}

// An upload still in its check has no request of its own and is counted through `http` alone; once
// its POST is being sent it is counted here.
std::size_t DataStoreClient::Pending() const {
    const auto posts =
        std::count_if(uploads.begin(), uploads.end(), [](const std::shared_ptr<Upload>& upload) {
            return !upload->finished && upload->request && upload->request->Sending() &&
                   !upload->request->Done();
        });
    return http.Pending() + static_cast<std::size_t>(posts);
}

void DataStoreClient::UploadByte(std::string bytes, Metadata additionalData, UploadCallback complete,
                                 const std::string& fileName) {
    DataStoreUpload(std::move(bytes), std::move(additionalData), std::move(complete), fileName);
}

void DataStoreClient::UploadTextureRaw(const Texture2D& texture, Metadata additionalData,
                                       UploadCallback complete, const std::string& fileName) {
    const auto raw = texture.GetRawTextureData();
    nlohmann::json metadata = additionalData.value_or(nlohmann::json::object());
    // Must come before the keys are set: indexing a JSON array or text by key throws. A JSON null
    // is refused too, while absent metadata has become an empty object above.
    if (!metadata.is_object()) {
        Log::Error(Tag, "the upload's metadata is not a JSON object");
        if (complete) complete(false, "", -1.0f, static_cast<std::int64_t>(raw.size()));
        return;
    }
    // These keys replace entries of the same name in the caller's metadata.
    metadata["textureWidth"] = texture.width();
    metadata["textureHeight"] = texture.height();
    metadata["textureFormat"] = std::string(texture.formatName());
    metadata["textureAlphaChannel"] = texture.hasAlpha();
    DataStoreUpload(std::string(reinterpret_cast<const char*>(raw.data()), raw.size()), std::move(metadata),
                    std::move(complete), fileName);
}

// The failures here report length 0, since no encoded bytes exist yet; on success the length is
// that of the encoded image, not of the pixels.
void DataStoreClient::UploadTexture(const Texture& texture, Metadata additionalData, UploadCallback complete,
                                    const std::string& fileName) {
    const auto* flat = dynamic_cast<const Texture2D*>(&texture);
    nlohmann::json metadata = additionalData.value_or(nlohmann::json::object());
    if (flat == nullptr || !metadata.is_object()) {
        Log::Error(Tag, flat == nullptr ? "only two-dimensional textures can be encoded"
                                        : "the upload's metadata is not a JSON object");
        if (complete) complete(false, "", -1.0f, 0);
        return;
    }
    // JPEG cannot hold an alpha channel, so the texture's format decides the encoding, and the
    // metadata records the same choice.
    const bool alpha = flat->hasAlpha();
    const std::vector<std::uint8_t> encoded = alpha ? flat->EncodeToPNG() : flat->EncodeToJPG(JpegQuality);
    if (encoded.empty()) {
        Log::Error(Tag, "the texture could not be encoded");
        if (complete) complete(false, "", -1.0f, 0);
        return;
    }
    metadata["textureWidth"] = flat->width();
    metadata["textureHeight"] = flat->height();
    metadata["textureAlphaChannel"] = alpha;
    DataStoreUpload(std::string(encoded.begin(), encoded.end()), std::move(metadata), std::move(complete),
                    fileName);
}

// Checks everything that can fail locally before the record is listed and a request goes out.
// Those failures reach `complete` before this method returns, so callers must be ready for a
// callback during the call.
void DataStoreClient::DataStoreUpload(std::string bytes, Metadata additionalData, UploadCallback complete,
                                      const std::string& fileName) {
    // Ended uploads go when the next one starts: a request cannot be destroyed inside its completion.
    std::erase_if(uploads, [](const std::shared_ptr<Upload>& upload) { return upload->finished; });
    auto upload = std::make_shared<Upload>();
    upload->length = static_cast<std::int64_t>(bytes.size());
    upload->complete = std::move(complete);
    // Reports straight to the caller instead of through Finish, as the record is not in the list
    // yet. Length and callback must be set before its first use, and each use is followed by a
    // return.
    const auto failNow = [&](const char* why) {
        Log::Error(Tag, why);
        if (upload->complete) upload->complete(false, "", -1.0f, upload->length);
    };

    const MultiPlayer* owner = multiPlayer();
    const std::string base = StoreBase();
    const auto parsed = HttpUrl::Parse(base);
    // CheckUrl and UploadUrl append to the base as it stands, so it must end in "/" and carry no
    // query: "store/" gives "store/upload", "store" would give "storeupload". The parse test comes
    // first because back() on an empty string is undefined.
    if (owner == nullptr || !parsed || parsed->scheme != "https" || !parsed->query.empty() ||
        base.back() != '/') {
        failNow("no data store to upload to: join a session first");
        return;
    }
    if (additionalData && !additionalData->is_object()) {
        failNow("the upload's metadata is not a JSON object");
        return;
    }
    // Taken while `bytes` still holds the content; it is moved into the record further down.
    upload->hash = Md5::Hex(AsBytes(bytes), true);
    if (upload->hash.empty()) {
        failNow("MD5 is not available");
        return;
    }
    // Texts that are not UTF-8 are replaced rather than thrown on.
    upload->metadataJson =
        additionalData ? additionalData->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                       : "{}";
    upload->base = base;
    upload->fileName = PartFileName(fileName, upload->hash);
    upload->bytes = std::move(bytes);
    // Listed before the check goes out, so that OnDestroy finds the record whenever it runs.
    uploads.push_back(upload);

    http.WebRequestGet(
        CheckUrl(base, upload->hash, owner->gameName, owner->gameVersion), {},
        [this, upload](const std::string& body) { OnCheckEnded(upload, body, true); },
        [this, upload](const std::string& error) { OnCheckEnded(upload, error, false); }, 0);
}

// `text` is the reply body after a success and the error text otherwise. A reply with a true
// status and a usable url ends the upload here at progress 1; a reply with a false status leads to
// the POST.
void DataStoreClient::OnCheckEnded(const std::shared_ptr<Upload>& upload, const std::string& text,
                                   bool succeeded) {
    Log::Info(Tag, "Upload Url (Check) : " + text);
    // A failed or unreadable check is no error: the upload simply follows.
    if (const auto url = succeeded ? StoredUrl(text) : std::nullopt) {
        upload->alreadyStored = true;
        Log::Info(Tag, "Upload Url (Already " + upload->hash + ") : " + *url);
        Finish(upload, true, *url, 1.0f);
        return;
    }
    StartPost(upload);
}

void DataStoreClient::StartPost(const std::shared_ptr<Upload>& upload) {
    const MultiPlayer* owner = multiPlayer();
    // The check's answer holds only for the store it was asked of, so a changed address ends the
    // upload instead of posting elsewhere.
    if (owner == nullptr || StoreBase() != upload->base) {  // the session went while the check ran
        Finish(upload, false, "", -1.0f);
        return;
    }
    upload->request = std::make_unique<HttpRequest>(HttpRequest::Method::Post, UploadUrl(upload->base));
    HttpRequest& request = *upload->request;
    request.SetMaxResponseBytes(ServicesHttp::MaxReplyBytes);
    request.AddHeader("hash", owner->PlayerHash);
    request.AddHeader("gameName", owner->gameName);
    request.AddHeader("gameVersion", owner->gameVersion);
    // Base64 turns the JSON, which may hold non-ASCII bytes, into plain ASCII that fits a header
    // line.
    request.AddHeader("additionalData", ServicesText::Base64Encode(upload->metadataJson));
    // The part's field is named by the hash, while the file name comes from the caller.
    request.AddFormPart(
        {upload->hash, std::move(upload->bytes), upload->fileName, "application/octet-stream"});
    // Started before Send, so the handle is already set when OnPostEnded comes to stop it.
    upload->progress = StartCoroutine(ProgressRoutine(upload));
    request.Send([this, upload](HttpRequest& done) { OnPostEnded(upload, done); });
}

// Takes the pointer by value: the coroutine outlives the call that started it, and a reference
// could dangle after the first wait. A POST lasting 0.25 s reports at about 0, 0.1 and 0.2 s, each
// time with ok false; only a progress of -1 marks a failure.
Coroutine DataStoreClient::ProgressRoutine(std::shared_ptr<Upload> upload) {
    while (!upload->finished && upload->request && !upload->request->Done()) {
        if (upload->complete) upload->complete(false, "", upload->request->UploadProgress(), upload->length);
        co_await WaitForSeconds(ProgressIntervalSeconds);
    }
}

void DataStoreClient::OnPostEnded(const std::shared_ptr<Upload>& upload, HttpRequest& done) {
    // Stopped before anything is reported, so no progress call can follow the result.
    upload->progress.Stop();
    const auto url = done.Succeeded() ? StoredUrl(done.Body()) : std::nullopt;
    if (!url) {
        Finish(upload, false, "", -1.0f);
        return;
    }
    Log::Info(Tag, "Upload Url (Upload " + upload->hash + ") : " + *url);
    Finish(upload, true, *url, done.UploadProgress());
}

// The single end of a listed upload. The first call wins; later ones return at once, so the caller
// gets one final result.
void DataStoreClient::Finish(const std::shared_ptr<Upload>& upload, bool ok, const std::string& url,
                             float progress) {
    if (upload->finished) return;
    upload->finished = true;
    upload->progress.Stop();
    // Moved out first: the callback may destroy this client.
    const UploadCallback complete = std::move(upload->complete);
    // Stays the last statement: after the callback no member may be touched.
    if (complete) complete(ok, url, progress, upload->length);
}

// Sets `finished` before cancelling each POST, so a completion that still reaches Finish returns
// without calling `complete`. The callers of these uploads get no final result.
void DataStoreClient::OnDestroy() {
    http.CancelAll();
    for (const auto& upload : uploads) {
        upload->finished = true;
        upload->progress.Stop();
        if (upload->request) upload->request->Cancel();
    }
}

}  // namespace Orvex::MP

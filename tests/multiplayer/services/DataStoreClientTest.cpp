#include "multiplayer/services/DataStoreClient.h"

#include "engine/core/Time.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "tests/multiplayer/services/ServicesTestSupport.h"
#include "tests/support/ServicesStandInStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using Orvex::MP::DataStoreClient;
using Json = nlohmann::json;

namespace {

// One call of the upload callback, with the game time at which it came. A call with ok set ends
// the upload in success and a negative progress ends it in failure; anything else is a report on
// the way.
struct UploadCall {
    bool ok;
    std::string url;
    float progress;
    std::int64_t length;
    double time;
};

// MD5 of "hello", from RFC 1321's reference implementation.
constexpr const char* HelloMd5 = "5D41402ABC4B2A76B9719D911017C592";

// Scripted faults of the stand-in.
ServicesStandIn::Fault HttpStatus(int status) {
    ServicesStandIn::Fault fault;
    fault.httpStatus = status;
    return fault;
}
ServicesStandIn::Fault Body(std::string body) {
    ServicesStandIn::Fault fault;
    fault.body = std::move(body);
    return fault;
}
ServicesStandIn::Fault Unreadable() {
    ServicesStandIn::Fault fault;
    fault.unreadable = true;
    return fault;
}
ServicesStandIn::Fault StatusFalse() {
    ServicesStandIn::Fault fault;
    fault.statusFalse = true;
    return fault;
}
ServicesStandIn::Fault Delay(int ms) {
    ServicesStandIn::Fault fault;
    fault.delayMs = ms;
    return fault;
}

class DataStoreTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // The store address and the player hash are set after the component is added, so the
        // client reads them when a request is made. The player hash goes out as a header and is
        // not the hash of the content.
        store = mp->gameObject()->AddComponent<DataStoreClient>();
        mp->networkInfo.dataStoreServer = standIn->BaseUrl();
        mp->PlayerHash = "reconnect-hash-1";
    }

    // The recorder refers to the fixture, so calls must be cleared between uploads of one test or
    // Final would see the end of the previous one.
    DataStoreClient::UploadCallback Recorder() {
        return [this](bool ok, const std::string& url, float progress, std::int64_t length) {
            calls.push_back({ok, url, progress, length, Time::timeAsDouble()});
        };
    }
    bool Final() const { return !calls.empty() && (calls.back().ok || calls.back().progress < 0); }
    void UploadAndWait(const std::string& bytes, DataStoreClient::Metadata metadata = std::nullopt,
                       const std::string& fileName = "") {
        store->UploadByte(bytes, std::move(metadata), Recorder(), fileName);
        // Waiting for Pending as well makes sure that nothing of this upload is still running when
        // the next one starts. A failed assertion here leaves just this helper, which is why tests
        // check calls before they read from it.
        ASSERT_TRUE(Until([&] { return Final() && store->Pending() == 0; }));
    }
    std::vector<ServicesStandIn::Request> Uploads() const { return standIn->Requests("/upload"); }
    // Names are compared with exact case, so gameName of an upload and GameName of a package
    // request are told apart. The marker for a missing header keeps it distinct from an empty one.
    static std::string Header(const ServicesStandIn::Request& request, const std::string& name) {
        for (const auto& [key, value] : request.headers)
            if (key == name) return value;
        return "<none>";
    }
    // Bad Base64 gives a null value and bad JSON gives a discarded one. Neither equals an expected
    // object, so both fail the comparison without an exception.
    static Json Metadata(const ServicesStandIn::Request& request) {
        bool ok = false;
        const std::string text = ServicesStandInStore::Base64Decode(Header(request, "additionalData"), ok);
        return ok ? Json::parse(text, nullptr, false) : Json();
    }

    Ref<DataStoreClient> store;
    std::vector<UploadCall> calls;
};

TEST_F(DataStoreTest, NewContentIsCheckedThenUploadedAsOneFilePartWithTheFourHeaders) {
    UploadAndWait("hello");
    // There are at least two calls: one with progress 0 at the start and the final one. More may
    // come between them, depending on how long the transfer takes.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_FALSE(calls.front().ok);
    EXPECT_EQ(calls.front().progress, 0.0f);
    EXPECT_EQ(calls.front().url, "");
    const UploadCall& last = calls.back();
    EXPECT_TRUE(last.ok);
    EXPECT_EQ(last.url, standIn->BaseUrl() + "store/" + HelloMd5);
    EXPECT_EQ(last.progress, 1.0f);
    for (const UploadCall& call : calls) EXPECT_EQ(call.length, 5);

    const auto checks = standIn->Requests("/check");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].query, (std::vector<ServicesStandIn::Field>{
                                   {"hash", HelloMd5}, {"gameName", "Truck Game"}, {"gameVersion", "1.4"}}));
    // The check carries the content's hash in its query. The player's hash, which the upload sends
    // under the same name, must not be among the headers here.
    EXPECT_TRUE(checks[0].headers.end() == std::find_if(checks[0].headers.begin(), checks[0].headers.end(),
                                                        [](const auto& h) { return h.first == "hash"; }));
    const auto uploads = Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(Header(uploads[0], "hash"), "reconnect-hash-1");
    EXPECT_EQ(Header(uploads[0], "gameName"), "Truck Game");
    EXPECT_EQ(Header(uploads[0], "gameVersion"), "1.4");
    EXPECT_EQ(Header(uploads[0], "additionalData"), "e30=");  // Base64 of "{}"
    ASSERT_EQ(uploads[0].files.size(), 1u);
    EXPECT_EQ(uploads[0].files[0].name, HelloMd5);
    EXPECT_EQ(uploads[0].files[0].fileName, HelloMd5);  // no name given: the hash
    EXPECT_EQ(uploads[0].files[0].contentType, "application/octet-stream");
    EXPECT_EQ(uploads[0].files[0].content, "hello");
    ASSERT_TRUE(standIn->Stored(HelloMd5));
    EXPECT_EQ(standIn->Stored(HelloMd5)->first, "hello");
}

TEST_F(DataStoreTest, ContentTheStoreHoldsCompletesOnceWithoutAPost) {
    UploadAndWait("hello");
    // The first upload put the content into the store; its calls are dropped so that the count
    // below belongs to the second one.
    calls.clear();
    UploadAndWait("hello");
    // The check finds the content, so the single call is already the final one, with no progress
    // call of 0 before it. The server has then seen two checks but still one upload.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].ok);
    EXPECT_EQ(calls[0].progress, 1.0f);
    EXPECT_EQ(calls[0].url, standIn->BaseUrl() + "store/" + HelloMd5);
    EXPECT_EQ(calls[0].length, 5);
    EXPECT_EQ(Uploads().size(), 1u);
    EXPECT_EQ(standIn->Requests("/check").size(), 2u);
}

TEST_F(DataStoreTest, ARefusedOrUnusableUploadReplyEndsWithMinusOneAfterAProgressCall) {
    struct Case {
        const char* name;
        ServicesStandIn::Fault fault;
    };
    // The last rows answer with status true and are refused all the same, since success needs an
    // address that the client can use.
    const std::vector<Case> cases = {
        {"status false", StatusFalse()},
        {"HTTP 500", HttpStatus(500)},
        {"unreadable", Unreadable()},
        {"no status", Body(std::string(R"({"url":"https://a.test/x"})"))},
        {"status true, no url", Body(std::string(R"({"status":true})"))},
        {"status true, url not http", Body(std::string(R"({"status":true,"url":"file:///etc/passwd"})"))},
    };
    int content = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        standIn->SetFault("upload", c.fault);
        // The counter gives each case new content, so the check does not find it in the store and
        // the upload with its fault is reached. The first text is "refused 1", with a length of 9.
        UploadAndWait("refused " + std::to_string(++content));
        ASSERT_GE(calls.size(), 2u);
        EXPECT_FALSE(calls.front().ok);
        EXPECT_EQ(calls.front().progress, 0.0f);
        EXPECT_FALSE(calls.back().ok);
        EXPECT_EQ(calls.back().url, "");
        EXPECT_EQ(calls.back().progress, -1.0f);
        EXPECT_EQ(calls.back().length,
                  static_cast<std::int64_t>(("refused " + std::to_string(content)).size()));
    }
}

TEST_F(DataStoreTest, AFailedOrNegativeCheckLeadsToTheUpload) {
    // The check is just a way to save an upload, so a failed or incomplete answer to it must not
    // fail the whole operation.
    const std::vector<ServicesStandIn::Fault> faults = {
        HttpStatus(404), Unreadable(), Body(std::string(R"({"url":"https://a.test/x"})")),
        Body(std::string(R"({"status":true})")),  // held, but no address to give
    };
    int content = 0;
    for (const auto& fault : faults) {
        calls.clear();
        standIn->SetFault("check", fault);
        UploadAndWait("content " + std::to_string(++content));
        ASSERT_FALSE(calls.empty());
        EXPECT_TRUE(calls.back().ok) << "case " << content;
        // The uploads add up over the cases: after the third case there must be three, which shows
        // that each case posted its content once.
        EXPECT_EQ(Uploads().size(), static_cast<std::size_t>(content));
    }
}

TEST_F(DataStoreTest, WithoutAnHttpsStoreTheUploadFailsAtOnceAndSendsNothing) {
    // The check address is formed by appending check?hash= to the base, so a base with a query of
    // its own cannot be used. Plain http is refused as well.
    for (const std::string base : {"", "http://127.0.0.1:1/", "https://127.0.0.1:1/?x=1", "not an address"}) {
        SCOPED_TRACE(base);
        calls.clear();
        mp->networkInfo.dataStoreServer = base;
        store->UploadByte("hello", std::nullopt, Recorder(), "");
        // The callback runs inside UploadByte itself, so callers must be ready for it before the
        // call returns.
        ASSERT_EQ(calls.size(), 1u);  // before any frame
        EXPECT_FALSE(calls[0].ok);
        EXPECT_EQ(calls[0].progress, -1.0f);
        EXPECT_EQ(calls[0].length, 5);
    }
    EXPECT_EQ(store->Pending(), 0u);
    EXPECT_TRUE(standIn->Requests().empty());
}

TEST_F(DataStoreTest, MetadataThatIsNoObjectFailsAtOnce) {
    // An array, a text and a number are tried through the three upload functions. Each one reports
    // the failure before it returns.
    store->UploadByte("hello", Json::array({1, 2}), Recorder(), "");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].progress, -1.0f);
    const Ref<Texture2D> texture = Texture2D::Create(2, 2, TextureFormat::RGBA32, false);
    store->UploadTexture(*texture, Json("text"), Recorder(), "");
    store->UploadTextureRaw(*texture, Json(3), Recorder(), "");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_FALSE(calls[1].ok);
    EXPECT_FALSE(calls[2].ok);
    // The length is reported even for a refused upload: 2 by 2 pixels of 4 bytes each make 16.
    EXPECT_EQ(calls[2].length, 16);
    EXPECT_TRUE(standIn->Requests().empty());
}

TEST_F(DataStoreTest, MetadataTextsThatAreNotUtf8AreReplacedNotThrownOn) {
    // Neither of the two bytes can occur in UTF-8. Each is replaced by one U+FFFD, which gives two
    // of them, and the upload goes on.
    UploadAndWait("caller bytes", Json{{"note", std::string("bad \xff\xfe bytes")}});
    ASSERT_FALSE(calls.empty());
    EXPECT_TRUE(calls.back().ok);
    EXPECT_EQ(Metadata(Uploads().back()), (Json{{"note", "bad \ufffd\ufffd bytes"}}));
}

TEST_F(DataStoreTest, ProgressComesAtOnceAndThenEveryTenthOfASecondOfGameTime) {
    // The delay is in real time while the calls are timed in game time, so many frames pass before
    // the reply comes.
    standIn->SetFault("upload", Delay(500));
    store->UploadByte("slow content", std::nullopt, Recorder(), "");
    // Game time runs in 0.05 s frames while the reply is held back.
    ASSERT_TRUE(Until([&] {
        Engine::Tick(0.05f);
        return Final();
    }));
    ASSERT_GE(calls.size(), 3u);
    std::vector<double> progressTimes;
    for (const UploadCall& call : calls)
        if (!call.ok && call.progress >= 0) progressTimes.push_back(call.time);
    // Everything but the last call has to be a progress report.
    ASSERT_EQ(progressTimes.size(), calls.size() - 1);
    // A report can come only on a frame, so a gap may be off by one frame of 0.05 seconds. The
    // tolerance of 0.051 accepts gaps from about 0.05 to 0.15 and leaves a little for rounding.
    for (std::size_t i = 1; i < progressTimes.size(); ++i)
        EXPECT_NEAR(progressTimes[i] - progressTimes[i - 1], 0.1, 0.051) << "call " << i;
    for (const UploadCall& call : calls) EXPECT_LE(call.progress, 1.0f);
    EXPECT_TRUE(calls.back().ok);
}

TEST_F(DataStoreTest, ATextureWithAlphaGoesAsPngOneWithoutAsJpeg) {
    struct Case {
        TextureFormat format;
        bool alpha;
        // The opening bytes of the file format, PNG or JPEG. They are compared because the content
        // type and the name do not show how the picture was encoded.
        std::string magic;
    };
    for (const Case& c :
         {Case{TextureFormat::RGBA32, true, "\x89PNG"}, Case{TextureFormat::RGB24, false, "\xFF\xD8\xFF"}}) {
        SCOPED_TRACE(c.alpha ? "alpha" : "opaque");
        calls.clear();
        const Ref<Texture2D> texture = Texture2D::Create(6, 3, c.format, false);
        texture->SetPixel(1, 1, Color(c.alpha ? 1.0f : 0.5f, 0.2f, 0.3f, 0.5f));
        // The folders are cut from the given name, but its ending stays .png even for the picture
        // sent as JPEG.
        store->UploadTexture(*texture, Json{{"skin", "red"}}, Recorder(), "skins/../my skin.png");
        ASSERT_TRUE(Until([&] { return Final(); }));
        EXPECT_TRUE(calls.back().ok);
        const auto upload = Uploads().back();
        ASSERT_EQ(upload.files.size(), 1u);
        EXPECT_EQ(upload.files[0].content.substr(0, c.magic.size()), c.magic);
        EXPECT_EQ(upload.files[0].fileName, "my skin.png");
        // The length is that of the encoded file, not of the pixels, which for 6 by 3 in RGBA32
        // would be 72 bytes.
        EXPECT_EQ(calls.back().length, static_cast<std::int64_t>(upload.files[0].content.size()));
        // The caller's own field is kept and the size and alpha fields are added beside it.
        EXPECT_EQ(Metadata(upload), (Json{{"skin", "red"},
                                          {"textureWidth", 6},
                                          {"textureHeight", 3},
                                          {"textureAlphaChannel", c.alpha}}));
    }
}

TEST_F(DataStoreTest, OnlyTwoDimensionalTexturesCanBeEncoded) {
    // A render target is a texture too, so the call compiles, but it is refused at once and
    // without a request.
    const Ref<RenderTexture> target = RenderTexture::CreateAsset(4, 4);
    ASSERT_TRUE(target);
    store->UploadTexture(*target, std::nullopt, Recorder(), "");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].ok);
    EXPECT_EQ(calls[0].progress, -1.0f);
    EXPECT_TRUE(standIn->Requests().empty());
}

TEST_F(DataStoreTest, ARawTextureRoundTripsThroughTheStore) {
    const Ref<Texture2D> texture = Texture2D::Create(3, 2, TextureFormat::RGB24, false);
    // One pixel is coloured so that the comparison of the bytes at the end covers a known
    // difference within the picture.
    texture->SetPixel(2, 1, Color(1.0f, 0.0f, 0.0f, 1.0f));
    store->UploadTextureRaw(*texture, std::nullopt, Recorder(), "");
    ASSERT_TRUE(Until([&] { return Final(); }));
    ASSERT_TRUE(calls.back().ok);
    // Raw data is counted in pixels: 3 by 2 with 3 bytes each make 18.
    EXPECT_EQ(calls.back().length, 18);
    EXPECT_EQ(Metadata(Uploads().back()), (Json{{"textureWidth", 3},
                                                {"textureHeight", 2},
                                                {"textureFormat", "RGB24"},
                                                {"textureAlphaChannel", false}}));

    bool done = false;
    Ref<Texture2D> received;
    // The download uses the address that the upload reported. Size and format are not passed in,
    // so they have to come back from the metadata stored with the bytes.
    store->DownloadTextureRaw(calls.back().url, [&](bool ok, Ref<Texture2D> texture) {
        done = true;
        if (ok) received = texture;
    });
    ASSERT_TRUE(Until([&] { return done; }));
    ASSERT_TRUE(received);
    EXPECT_EQ(received->width(), 3);
    EXPECT_EQ(received->height(), 2);
    EXPECT_EQ(received->format(), TextureFormat::RGB24);
    EXPECT_EQ(received->mipmapCount(), 1);
    EXPECT_TRUE(std::ranges::equal(received->GetRawTextureData(), texture->GetRawTextureData()));
}

TEST_F(DataStoreTest, ARawDownloadWhoseMetadataDoesNotFitItsBodyCallsBackFalse) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string metadata;
        bool ok;
    };
    // Without metadata the body is taken as one RGBA32 pixel, so 4 bytes fit and 3 do not. The
    // zero width comes with an empty body, which matches 0 times 2 bytes, so the size itself must
    // be checked. The huge size asks for 10,000,000,000 bytes, more than 32 bits can count, so the
    // product needs a wider type or an earlier limit.
    const std::vector<Case> cases = {
        {"no header: 1 x 1 RGBA32", std::string(4, '\x7f'), "{}", true},
        {"no header, 3 bytes", std::string(3, '\x7f'), "{}", false},
        {"2 x 2 R8", std::string(4, '\x01'), R"({"textureWidth":2,"textureHeight":2,"textureFormat":"R8"})",
         true},
        {"one byte short", std::string(3, '\x02'),
         R"({"textureWidth":2,"textureHeight":2,"textureFormat":"R8"})", false},
        {"unknown format", std::string(4, '\x03'),
         R"({"textureWidth":2,"textureHeight":2,"textureFormat":"DXT9"})", false},
        {"zero width", std::string(), R"({"textureWidth":0,"textureHeight":2,"textureFormat":"R8"})", false},
        {"huge size", std::string(4, '\x04'),
         R"({"textureWidth":100000,"textureHeight":100000,"textureFormat":"R8"})", false},
        {"width as text", std::string(4, '\x05'),
         R"({"textureWidth":"x","textureHeight":2,"textureFormat":"R8"})", false},
        {"no format", std::string(4, '\x06'), R"({"textureWidth":2,"textureHeight":2})", false},
        {"not an object", std::string(4, '\x07'), R"([2,2,"R8"])", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string url = standIn->PutStored(c.bytes, c.metadata);
        // The optional keeps a callback that said false apart from one that has not come yet.
        std::optional<bool> result;
        Ref<Texture2D> texture;
        store->DownloadTextureRaw(url, [&](bool ok, Ref<Texture2D> got) {
            result = ok;
            texture = got;
        });
        ASSERT_TRUE(Until([&] { return result.has_value(); }));
        EXPECT_EQ(*result, c.ok);
        // The texture is given exactly when the download succeeded, so a caller never gets a
        // half-filled one.
        EXPECT_EQ(static_cast<bool>(texture), c.ok);
    }
}

TEST_F(DataStoreTest, AnEncodedDownloadReadsPngOrJpegAtItsOwnSize) {
    const Ref<Texture2D> source = Texture2D::Create(5, 7, TextureFormat::RGBA32, false);
    source->SetPixel(0, 0, Color(0.0f, 1.0f, 0.0f, 1.0f));
    const auto png = source->EncodeToPNG();
    const auto jpg = source->EncodeToJPG(75);
    struct Case {
        const char* name;
        std::string bytes;
        std::string metadata;
        bool ok;
    };
    // The third case claims 9000 by 9000 but is still read as 5 by 7, because an encoded picture
    // carries its own size and the metadata is not used for it.
    const std::vector<Case> cases = {
        {"PNG without header", std::string(png.begin(), png.end()), "{}", true},
        {"JPEG without header", std::string(jpg.begin(), jpg.end()), "{}", true},
        {"PNG with a header that claims another size", std::string(png.begin(), png.end()),
         R"({"textureWidth":9000,"textureHeight":9000})", true},
        {"not an image", "plain text", "{}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<bool> result;
        Ref<Texture2D> texture;
        store->DownloadTexture(standIn->PutStored(c.bytes, c.metadata), [&](bool ok, Ref<Texture2D> got) {
            result = ok;
            texture = got;
        });
        ASSERT_TRUE(Until([&] { return result.has_value(); }));
        EXPECT_EQ(*result, c.ok);
        // Asserted before the size is read, since the texture is empty when the download failed.
        ASSERT_EQ(static_cast<bool>(texture), c.ok);
        if (c.ok) {
            EXPECT_EQ(texture->width(), 5);
            EXPECT_EQ(texture->height(), 7);
        }
    }
}

TEST_F(DataStoreTest, DownloadFailuresCallBackFalseAndOtherSchemesAreNeverFetched) {
    std::vector<bool> results;
    const auto record = [&](bool ok, Ref<Texture2D> texture) {
        results.push_back(ok);
        EXPECT_FALSE(texture);
    };
    // Both addresses are turned down by their scheme, and the callback runs before the function
    // returns.
    store->DownloadTexture("file:///etc/hostname", record);
    store->DownloadTextureRaw("ftp://127.0.0.1/x", record);
    EXPECT_EQ(results, (std::vector<bool>{false, false}));              // at once
    store->DownloadTexture(standIn->BaseUrl() + "store/0000", record);  // 404
    store->DownloadTextureRaw(standIn->BaseUrl() + "store/0000", record);
    ASSERT_TRUE(Until([&] { return results.size() == 4; }));
    EXPECT_EQ(results, (std::vector<bool>{false, false, false, false}));
    // The two requests are those for the missing entry.
    EXPECT_EQ(standIn->Requests().size(), 2u);
}

TEST_F(DataStoreTest, TheAssetPackageRequestCarriesThePlayerHashAndReadsStatus) {
    struct Case {
        std::string body;
        bool ok;
        Json reply;
    };
    // Success needs a status of true; a missing one counts as false. The reply is handed over even
    // when ok is false, so a caller can read the reason, and text that is not JSON becomes an
    // empty object.
    const std::vector<Case> cases = {
        {R"({"status":true,"package":"p1"})", true, Json{{"status", true}, {"package", "p1"}}},
        {R"({"status":false,"why":"no"})", false, Json{{"status", false}, {"why", "no"}}},
        {R"({"package":"p1"})", false, Json{{"package", "p1"}}},
        {"not json", false, Json::object()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        standIn->SetFault("package", Body(c.body));
        std::optional<bool> result;
        Json reply;
        // The callback takes the reply by a generic type and goes through its text, so the test
        // does not depend on which JSON type the client uses.
        store->UploadAssetPackage(standIn->BaseUrl() + "package", [&](bool ok, const auto& got) {
            result = ok;
            reply = Json::parse(got.dump());
        });
        ASSERT_TRUE(Until([&] { return result.has_value(); }));
        EXPECT_EQ(*result, c.ok);
        EXPECT_EQ(reply, c.reply);
    }
    const auto request = standIn->Requests("/package").back();
    EXPECT_EQ(Header(request, "hash"), "reconnect-hash-1");
    EXPECT_EQ(Header(request, "GameName"), "Truck Game");
    EXPECT_EQ(Header(request, "GameVersion"), "1.4");

    // A failed request reads as unreadable; plain http would carry the hash in the clear.
    standIn->SetFault("package", HttpStatus(500));
    std::vector<std::pair<bool, Json>> failures;
    // Both failures give the same pair, so the order in which they arrive does not matter to the
    // comparisons below.
    const auto record = [&](bool ok, const auto& got) { failures.emplace_back(ok, Json::parse(got.dump())); };
    store->DataStoreUrl("http://127.0.0.1:1/package", record);
    store->DataStoreUrl(standIn->BaseUrl() + "package", record);
    ASSERT_TRUE(Until([&] { return failures.size() == 2; }));
    EXPECT_EQ(failures[0], std::make_pair(false, Json::object()));
    EXPECT_EQ(failures[1], std::make_pair(false, Json::object()));
}

TEST_F(DataStoreTest, DestroyingTheClientMidUploadCallsNothingMore) {
    standIn->SetFault("upload", Delay(300));
    store->UploadByte("abandoned", std::nullopt, Recorder(), "");
    ASSERT_TRUE(Until([&] { return !calls.empty(); }));  // the POST is out
    // The count is taken after the first call, while the reply is held back, so the upload is
    // truly unfinished when the client is destroyed.
    const std::size_t before = calls.size();
    Object::DestroyImmediate(store);
    // Sleeping 400 milliseconds outlasts the delay of 300, so a reply has time to arrive. The 20
    // frames then cover 2 seconds of game time, enough for many progress reports if the upload
    // were still being followed.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    for (int i = 0; i < 20; ++i) Engine::Tick(0.1f);
    EXPECT_EQ(calls.size(), before);
}

TEST(DataStorePartName, IsABareNameOrTheHash) {
    // The part after the last slash or backslash is kept, and the hash H stands in when that
    // leaves nothing or just two dots. Quotes and line breaks are removed because the name goes
    // into a quoted field of a header: either one would end the field, and the rest of the name
    // could pass as a header of its own.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "H"},
        {"skin.png", "skin.png"},
        {"../../etc/passwd", "passwd"},
        {"C:\\skins\\red.jpg", "red.jpg"},
        {"dir/", "H"},
        {"..", "H"},
        {"a\"b\r\nContent-Type: x.png", "abContent-Type: x.png"},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(DataStoreClient::PartFileName(given, "H"), expected) << given;
}

// Expected texts from Python's urllib.parse.quote_plus.
TEST(DataStoreCheckUrl, FormEncodesTheProductNameAndVersion) {
    const std::string prefix = std::string("https://store.test/check?hash=") + HelloMd5;
    // Form encoding writes a space as a plus sign. The ampersand and the equals sign become %26
    // and %3D, or they would start a new field or split one.
    EXPECT_EQ(DataStoreClient::CheckUrl("https://store.test/", HelloMd5, "Truck Game & Co", "1.4 beta=2"),
              prefix + "&gameName=Truck+Game+%26+Co&gameVersion=1.4+beta%3D2");
    // A character outside ASCII is encoded byte by byte from its UTF-8 form, so this one letter
    // becomes %C3%9C. An empty version keeps its field with nothing after the equals sign.
    EXPECT_EQ(DataStoreClient::CheckUrl("https://store.test/", HelloMd5, "Lkw-Spiel \u00dc", ""),
              prefix + "&gameName=Lkw-Spiel+%C3%9C&gameVersion=");
}

}  // namespace

/*
 * Tests the sending half of the data store: commands too large for a packet collect in a numbered
 * batch, which is uploaded as JSON to a local HTTPS server and announced to peers once the server
 * has kept it. Beginning a packet is what sends a due batch, so the tests call Send to trigger an
 * upload and Until to let it finish. dataStoreIndex is the batch now collecting, dataStoreCache
 * holds the entries by batch number, and dataStoreLastSend is -1 while an upload is under way,
 * which holds back the next one.
 */
#include "tests/multiplayer/transport/DataStoreTestSupport.h"

#include <nlohmann/json.hpp>

using namespace Orvex::MP;
using namespace Orvex::MP::Testing;
using Json = nlohmann::json;
using Fault = DataStoreStandIn::Fault;

namespace {

// The notices a packet run carries, as a peer's reader sees them.
struct Notices {
    std::vector<std::int32_t> opened;
    std::vector<std::string> batches;
};
Notices NoticesIn(std::span<const std::uint8_t> run) {
    // A new reader and recorder for each call keep the notices of earlier runs out of the result.
    // The delivered commands are not needed, since the notices reach the recorder through the data
    // store hooks.
    CodecFixture reader;
    auto recorder = std::make_shared<RecordingDataStore>();
    reader.codec->DataStore = recorder;
    ReadRun(*reader.codec, run);
    return {recorder->opened, recorder->multis};
}

TEST_F(DataStoreTest, DivertedCommandsTravelAsOneBatchAndTheNoticeLeavesOnceTheStoreKeptIt) {
    DataStoreStandIn standIn(0, TestCertificates::Leaf::Localhost);
    ASSERT_TRUE(standIn.Running());
    Peer a(standIn.BaseUrl());

    a.codec.CommandAdd("Small", 0, 5);
    a.codec.CommandAdd("Big-One", 4242, Oversize('a'));
    // 80 floats of 4 bytes are 320 bytes, just over the 300-byte packet limit.
    a.codec.CommandAdd("Big-Two", 0, NetValue(std::vector<float>(80, 1.5f)));
    a.codec.CommandAdd("Big-Three", 17, Oversize('c'));
    EXPECT_EQ(standIn.Uploads(), 0) << "nothing goes before the next packet begins";
    ASSERT_EQ(a.store->dataStoreCache[0].size(), 3u);

    a.Send();  // the next packet begins: batch 0 is due
    const Notices first = NoticesIn(a.TakeSent());
    EXPECT_EQ(first.opened, std::vector<std::int32_t>{0}) << "one opening notice for the batch";
    EXPECT_TRUE(first.batches.empty());
    // The index has already moved on, so commands diverted from here collect in batch 1 while
    // batch 0 uploads.
    EXPECT_EQ(a.store->dataStoreIndex, 1);
    EXPECT_EQ(a.store->dataStoreLastSend, -1);

    ASSERT_TRUE(Until([&] { return !a.sent.empty(); })) << "the notice never left";
    ASSERT_EQ(standIn.Uploads(), 1);
    const Json body = Json::parse(standIn.UploadedBodies()[0]);
    // Each value is stored as JSON text, hence the extra quotes around the strings. The length is
    // 80 for the array and 0 for the strings, and the closing 0 is the batch number.
    const Json expected =
        Json::array({Json::array({"Big-One", 4242, "\"" + Oversize('a') + "\"", "string", 0}),
                     Json::array({"Big-Two", 0, Json(std::vector<float>(80, 1.5f)).dump(), "float[]", 80}),
                     Json::array({"Big-Three", 17, "\"" + Oversize('c') + "\"", "string", 0}), 0});
    EXPECT_EQ(body, expected);
    EXPECT_NE(standIn.UploadedBodies()[0].find("\n  "), std::string::npos) << "the body is indented";

    const Notices second = NoticesIn(a.TakeSent());
    ASSERT_EQ(second.batches.size(), 1u);
    EXPECT_EQ(second.batches[0], standIn.DownloadUrl("b1"));
    EXPECT_TRUE(a.store->dataStoreCache[0].empty()) << "a kept batch is emptied";
    EXPECT_NE(a.store->dataStoreLastSend, -1);
}

TEST_F(DataStoreTest, ABatchAboveTheCommandCountWaitsOutTheTimeSinceTheLastUpload) {
    DataStoreStandIn standIn(0, TestCertificates::Leaf::Localhost);
    Peer a(standIn.BaseUrl());
    a.codec.BigPackageCommandCount = 2;
    a.codec.BigPackageTimeoutMs = 333;

    a.codec.CommandAdd("Big", 1, Oversize());
    a.codec.CommandAdd("Big", 2, Oversize());
    a.Send();
    ASSERT_TRUE(Until([&] { return a.store->dataStoreCache[0].empty() && a.store->dataStoreLastSend > 0; }))
        << "a batch of two goes at once";
    const std::int64_t ended = a.store->dataStoreLastSend;

    // Three commands exceed the count of two, so this batch must wait. The timeout has to be
    // passed, not just reached: at 333 ms the batch is still held, at 334 it goes.
    for (int i = 0; i < 3; ++i) a.codec.CommandAdd("Big", 10 + i, Oversize());
    const struct {
        std::int64_t after;
        // Compared with dataStoreIndex, which stands at 1 while batch 1 collects and turns 2 when
        // that batch is sent.
        int uploads;
    } steps[] = {{0, 1}, {200, 1}, {333, 1}, {334, 2}};
    for (const auto& step : steps) {
        a.clock->now = ended + step.after;
        a.Send();
        EXPECT_EQ(a.store->dataStoreIndex, step.uploads) << step.after << " ms after the last upload";
    }
    ASSERT_TRUE(Until([&] { return standIn.Uploads() == 2; }));
    // Three commands and the batch number.
    EXPECT_EQ(Json::parse(standIn.UploadedBodies()[1]).size(), 4u);
}

TEST_F(DataStoreTest, FailedUploadsAreRetriedSixAttemptsInAllThenGivenUpWithOneError) {
    Settings::SetOverride("multiplayer.dataStore.maxBodyBytes", "4096");
    const struct {
        Fault fault;
        // How many uploads fail before the store works; -1 makes them all fail. With 2 the third
        // upload is kept, with 5 the sixth.
        int faults;
        int uploads;
        bool stored;
        const char* why;
    } cases[] = {
        {Fault::StatusFalse, -1, 6, false, "status false"},
        {Fault::NoHash, -1, 6, false, "status true without a hash"},
        {Fault::Garbage, -1, 6, false, "a reply that is not JSON"},
        {Fault::HugeBody, -1, 6, false, "a reply over the size limit"},
        {Fault::StatusFalse, 2, 3, true, "two failures, then the store keeps it"},
        {Fault::StatusFalse, 5, 6, true, "the sixth attempt still counts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        DataStoreStandIn::Script script;
        script.uploads = c.fault;
        script.uploadFaults = c.faults;
        script.hugeBytes = 64 * 1024;
        DataStoreStandIn standIn(0, TestCertificates::Leaf::Localhost, script);
        Peer a(standIn.BaseUrl());
        LogCapture log;
        a.codec.CommandAdd("Big", 3, Oversize());
        a.codec.CommandAdd("Big", 4, Oversize());
        a.Send();
        a.TakeSent();
        // Both conditions are needed, because the server may have counted the last request before
        // the peer has dealt with its outcome and freed the slot.
        ASSERT_TRUE(
            Until([&] { return a.store->dataStoreLastSend != -1 && standIn.Uploads() == c.uploads; }));
        Frames(20);
        EXPECT_EQ(standIn.Uploads(), c.uploads) << "no attempt after the sixth";
        EXPECT_EQ(NoticesIn(a.TakeSent()).batches.size(), c.stored ? 1u : 0u);
        int givenUp = 0;
        for (const auto& line : log.lines) givenUp += line.find("given up") != std::string::npos ? 1 : 0;
        EXPECT_EQ(givenUp, c.stored ? 0 : 1);
        if (!c.stored) {
            EXPECT_TRUE(log.Contains("batch 0 of 2 commands given up after 6 failed uploads"))
                << log.lines.back();
            // The two commands and the batch number that was added for the upload.
            EXPECT_EQ(a.store->dataStoreCache[0].size(), 3u) << "a given-up batch keeps its entries";
        }
    }
}

TEST_F(DataStoreTest, ASilentStoreFailsEachAttemptAtTheTransferLimitSoLaterBatchesStillGo) {
    Settings::SetOverride("net.http.stallSeconds", "600");  // only the transfer limit can end a wait
    DataStoreStandIn::Script script;
    script.uploads = Fault::Silence;
    // Covers the six attempts of the first batch, so the seventh upload is the first one the store
    // keeps.
    script.uploadFaults = 6;
    DataStoreStandIn standIn(0, TestCertificates::Leaf::Localhost, script);
    Peer a(standIn.BaseUrl());
    LogCapture log;
    a.codec.CommandAdd("Big", 1, Oversize());
    a.Send();
    // Collects in batch 1, which cannot leave on the next Send because the first upload is still
    // waiting for its reply.
    a.codec.CommandAdd("Later", 2, Oversize());
    a.Send();
    EXPECT_EQ(a.store->dataStoreIndex, 1) << "one upload at a time";
    ASSERT_TRUE(Until([&] { return log.Contains("given up after 6 failed uploads"); }));
    a.Send();  // the next packet sends the waiting batch, which the store now keeps
    ASSERT_TRUE(Until([&] { return a.store->dataStoreCache[1].empty(); }));
    EXPECT_EQ(standIn.Uploads(), 7);
    EXPECT_EQ(Json::parse(standIn.UploadedBodies()[6])[0][0], "Later");
}

TEST_F(DataStoreTest, AnUploadDroppedByAnEngineResetFreesTheSlotForTheNextBatch) {
    // Replaces the fixture's one-second limit, which could otherwise end the upload before the
    // reset does.
    Settings::SetOverride("multiplayer.dataStore.transferSeconds", "600");
    Settings::SetOverride("net.http.stallSeconds", "600");  // the first upload waits until the reset
    DataStoreStandIn::Script script;
    script.uploads = Fault::Silence;
    script.uploadFaults = 1;
    DataStoreStandIn standIn(0, TestCertificates::Leaf::Localhost, script);
    Peer a(standIn.BaseUrl());
    LogCapture log;
    a.codec.CommandAdd("Lost", 1, Oversize());
    a.Send();
    // The reset must come after the request has reached the store, so that it hits an upload in
    // progress.
    ASSERT_TRUE(Until([&] { return standIn.Uploads() == 1; }));
    Engine::Reset();  // drops the upload's completion
    EXPECT_NE(a.store->dataStoreLastSend, -1) << "the dropped upload still holds the slot";
    EXPECT_TRUE(log.Contains("batch 0 of 1 commands dropped"));

    a.codec.CommandAdd("Later", 2, Oversize());
    a.Send();
    ASSERT_TRUE(Until([&] { return a.store->dataStoreCache[1].empty(); })) << "the next batch never went";
    // The lost batch is not sent again: these are its one upload and the one for Later.
    ASSERT_EQ(standIn.Uploads(), 2);
    EXPECT_EQ(Json::parse(standIn.UploadedBodies()[1])[0][0], "Later");
    EXPECT_EQ(NoticesIn(a.TakeSent()).batches.size(), 1u);
}

TEST_F(DataStoreTest, AStoreWithASelfSignedCertificateIsNeverGivenTheBatch) {
    DataStoreStandIn standIn(0, TestCertificates::Leaf::SelfSigned);
    Peer a(standIn.BaseUrl());
    LogCapture log;
    a.codec.CommandAdd("Big", 1, Oversize());
    a.Send();
    a.TakeSent();
    // Handshake failures count as failed attempts, so the batch is given up like one the store
    // refuses.
    ASSERT_TRUE(Until([&] { return log.Contains("given up after 6 failed uploads"); }));
    EXPECT_EQ(standIn.Uploads(), 0) << "no request got past the handshake";
    EXPECT_TRUE(NoticesIn(a.TakeSent()).batches.empty());
}

TEST_F(DataStoreTest, ABatchIsCappedAtTheBodyLimitWithOneErrorForItsRefusals) {
    Settings::SetOverride("multiplayer.dataStore.maxBodyBytes", "2048");
    DataStoreStandIn standIn(0, TestCertificates::Leaf::Localhost);
    Peer a(standIn.BaseUrl());
    LogCapture log;
    for (int i = 0; i < 4; ++i) a.codec.CommandAdd("Big", i + 1, Oversize());
    // Two texts of 600 characters come to only 1200, so the limit of 2048 is checked against more
    // than the raw text length.
    EXPECT_EQ(a.store->dataStoreCache[0].size(), 1u);
    // The three refusals share a single error.
    EXPECT_EQ(log.Errors(), 1);
    a.Send();
    a.codec.CommandAdd("Next", 9, Oversize());
    EXPECT_EQ(a.store->dataStoreCache[1].size(), 1u) << "the next batch starts empty";
}

}  // namespace

/*
 * Runs the component's certificate check against a local TLS server that presents a different test
 * certificate in each case. The settings go in first, then an inactive object gets its components,
 * session and notice listener, and activating it sets the check going. Frames then run until the
 * status flag or a notice shows the outcome.
 */
#include "engine/scene/GameObject.h"
#include "multiplayer/services/ServicesClient.h"
#include "multiplayer/services/ServicesSession.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "tests/engine/net/HttpTestSupport.h"
#include "tests/support/TestHttpServer.h"

using namespace Orvex::MP;

namespace {

class CertificateWatchTest : public HttpTest {};

// The component's start step checks the services address's certificate through the services client,
// with the standard validation against the test CA; a failure reaches the status notices.
TEST_F(CertificateWatchTest, TheStartCheckFollowsTheStandardValidation) {
    using Leaf = TestCertificates::Leaf;
    const struct {
        Leaf leaf;
        const char* host;
        bool valid;
        const char* why;
    } cases[] = {
        {Leaf::Localhost, "localhost", true, "issued by the test CA for the host"},
        {Leaf::SelfSigned, "localhost", false, "self-signed"},
        {Leaf::OtherHost, "localhost", false, "issued for another host"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Engine::Reset();
        TestHttpServer server(c.leaf);
        Settings::SetOverride("net.http.resolve",
                              std::string(c.host) + ":" + std::to_string(server.Port()) + ":127.0.0.1");
        Settings::SetOverride("multiplayer.serverMainUrl", server.Url("/", c.host));
        Settings::SetOverride("services.reachability", "local");
        const Ref<GameObject> object = GameObject::Create("Multiplayer");
        // Inactive until the session and the listener are attached, so that no notice can come
        // before someone listens.
        object->SetActive(false);
        const Ref<MultiPlayer> mp = object->AddComponent<MultiPlayer>();
        const Ref<ServicesClient> client = object->AddComponent<ServicesClient>();
        const auto session = ServicesSession::Attach(*mp, *client);
        std::vector<std::string> notices;
        client->onServerStatus.AddListener(
            [&](bool, ServerStatusType, std::string text, std::string) { notices.push_back(text); });
        object->SetActive(true);
        // A failing case never sets sslStatus, so its first notice ends the wait; both expected
        // notices must therefore be there by then.
        ASSERT_TRUE(RunFramesUntil([&] { return mp->sslStatus || !notices.empty(); }));
        EXPECT_TRUE(mp->internetStatus);
        EXPECT_EQ(mp->sslStatus, c.valid);
        if (!c.valid) {
            EXPECT_EQ(notices, (std::vector<std::string>{"SSL certificate not verified",
                                                         "SSL certificate not verified"}));
        }
        // The listener holds a reference to this turn's notices, so the object has to go before
        // they do.
        GameObject::DestroyImmediate(object);
    }
}

}  // namespace

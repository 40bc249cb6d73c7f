/*
 * Tests the component that joins a MultiPlayer component to a services session. In one case the
 * link runs before there is any MultiPlayer, finds it frames later, attaches a session and
 * disables itself. In the other the services are attached beforehand, and the link has to leave
 * them in place. Both compare pointers, so an equal but separate session would fail.
 */
#include "game/multiplayer/MultiPlayerServicesLink.h"

#include "engine/scene/GameObject.h"
#include "multiplayer/services/ServicesClient.h"
#include "multiplayer/services/ServicesSession.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "tests/support/EngineTestSupport.h"

using namespace Orvex::MP;

namespace {

class MultiPlayerServicesLinkTest : public EngineTest {};

TEST_F(MultiPlayerServicesLinkTest, AttachesTheServicesToAComponentThatAppearsLater) {
    const Ref<MultiPlayerServicesLink> link =
        GameObject::Create("Services Link")->AddComponent<MultiPlayerServicesLink>();
    Frame();
    EXPECT_FALSE(link->session()) << "offline: no component, nothing attached";

    const Ref<GameObject> object = GameObject::Create("Multiplayer");
    const Ref<MultiPlayer> mp = object->AddComponent<MultiPlayer>();
    // At most 70 frames of 0.02 s, or 1.4 s, which leaves some slack over the one-second search;
    // the loop ends as soon as a session appears.
    for (int i = 0; i < 70 && !link->session(); ++i) Frame(0.02f);
    ASSERT_TRUE(link->session()) << "found within about a second";
    EXPECT_EQ(mp->services(), std::static_pointer_cast<MultiPlayerServices>(link->session()));
    EXPECT_TRUE(object->GetComponent<ServicesClient>()) << "the client sits beside the component it reads";
    EXPECT_FALSE(link->enabled()) << "done: it stops looking";

    // The attached model is live: a player update from the session reaches the component's list.
    mp->services()->UpdatePlayerInfo(5, nlohmann::json{{"name", "Driver"}}, false);
    Frame();
    ASSERT_EQ(mp->playerList.size(), 1u);
    EXPECT_EQ(mp->playerList[0].second->name, "Driver");
}

TEST_F(MultiPlayerServicesLinkTest, AComponentWithItsOwnServicesIsLeftAsItIs) {
    const Ref<GameObject> object = GameObject::Create("Multiplayer");
    const Ref<MultiPlayer> mp = object->AddComponent<MultiPlayer>();
    const Ref<ServicesClient> client = object->AddComponent<ServicesClient>();
    // Attached before the link is added, so the link already meets a component with services on
    // its first frame.
    const std::shared_ptr<ServicesSession> own = ServicesSession::Attach(*mp, *client);
    const Ref<MultiPlayerServicesLink> link = object->AddComponent<MultiPlayerServicesLink>();
    Frame();
    EXPECT_EQ(mp->services(), std::static_pointer_cast<MultiPlayerServices>(own));
    // The link has no session of its own but still remembers the component it found, and it adds
    // no second client.
    EXPECT_FALSE(link->session());
    EXPECT_EQ(link->multiPlayer(), mp);
    EXPECT_EQ(object->GetComponents<ServicesClient>().size(), 1u);
}

}  // namespace

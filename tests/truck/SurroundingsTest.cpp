#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "game/GameManager.h"
#include "tests/truck/DrivingFixture.h"
#include "truck/FloatingOriginController.h"
#include "truck/ResetVehicleLegacy.h"

namespace Orvex {
namespace {

using SurroundingsTest = DrivingTest;

// Alone, without a room, the scene is never shifted and the origin offset stays.
TEST_F(SurroundingsTest, OriginShiftIsRefusedWithoutARoom) {
    Build();
    Ref<GameObject> managerObject = GameObject::Create("Game Manager");
    Ref<GameManager> manager = managerObject->AddComponent<GameManager>();
    Ref<GameObject> far = GameObject::Create("Far");
    far->transform()->SetPosition({0.0f, 0.0f, 3000.0f});
    auto origin = GameObject::Create("FloatingOrigin")->AddComponent<FloatingOriginController>();
    origin->SetReference(far->transform());
    Frames(3);
    EXPECT_EQ(far->transform()->position(), Vector3(0.0f, 0.0f, 3000.0f));
    EXPECT_EQ(manager->originOffset, Vector3());
    origin->TranslateOrigin({0.0f, 0.0f, 3000.0f});
    EXPECT_EQ(far->transform()->position(), Vector3(0.0f, 0.0f, 3000.0f));
}

// A press resets once, on the physics step after it, however long the key is held.
TEST_F(SurroundingsTest, ResetKeyHeldDownResetsOnce) {
    Build();
    Frames(30);
    auto reset = truck->AddComponent<ResetVehicleLegacy>();
    body->SetIsKinematic(true);
    truck->transform()->SetRotation(Quaternion::Euler(40.0f, 30.0f, 70.0f));
    const float y = truck->transform()->position().y;
    Input::FeedKey(KeyCode::Return, true);
    Frames(1);
    EXPECT_TRUE(reset->m_doReset);
    for (int i = 0; i < 10; ++i) Frames(1);
    Input::FeedKey(KeyCode::Return, false);
    Frames(1);
    EXPECT_FALSE(reset->m_doReset);
    EXPECT_NEAR(truck->transform()->position().y, y + 1.6f, 1e-3f);
    const Vector3 angles = truck->transform()->eulerAngles();
    EXPECT_NEAR(angles.x, 0.0f, 1e-2f);
    EXPECT_NEAR(angles.z, 0.0f, 1e-2f);
}

}  // namespace
}  // namespace Orvex

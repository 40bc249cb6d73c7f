/*
 * Checks that Refresh writes base distance times multiplier into the per-layer cull distances of
 * the camera on the same object, and fails when there is no camera. Unusable bases become 0.
 */
#include "engine/render/PerLayerCameraCulling.h"

#include <limits>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "tests/support/EngineTestSupport.h"

namespace {

class PerLayerCameraCullingTest : public EngineTest {};

TEST_F(PerLayerCameraCullingTest, RefreshWritesBaseTimesMultiplierPerLayer) {
    auto object = GameObject::Create("Camera");
    auto camera = object->AddComponent<Camera>();
    camera->layerCullDistances[7] = 99.0f;  // a stale value from an earlier refresh is cleared
    auto culling = object->AddComponent<PerLayerCameraCulling>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Layers 0 to 4 get their own bases, and the resize fills the rest with 10. At multiplier 0.5,
    // layer 0 gets 50, layer 4 gets 400, and layers 7 and 31 get 5.
    culling->distances = {100.0f, 0.0f, -5.0f, nan, 800.0f};
    culling->distances.resize(40, 10.0f);  // past the 32 layers: ignored
    culling->distanceMultiplier = 0.5f;
    ASSERT_TRUE(culling->Refresh());
    EXPECT_FLOAT_EQ(camera->layerCullDistances[0], 50.0f);
    EXPECT_EQ(camera->layerCullDistances[1], 0.0f) << "0 keeps the far plane";
    EXPECT_EQ(camera->layerCullDistances[2], 0.0f) << "a negative base is not a distance";
    EXPECT_EQ(camera->layerCullDistances[3], 0.0f) << "NaN is not a distance";
    EXPECT_FLOAT_EQ(camera->layerCullDistances[4], 400.0f);
    EXPECT_FLOAT_EQ(camera->layerCullDistances[7], 5.0f);
    EXPECT_FLOAT_EQ(camera->layerCullDistances[31], 5.0f);

    culling->distanceMultiplier = nan;  // unusable: the bases themselves
    culling->Refresh();
    EXPECT_FLOAT_EQ(camera->layerCullDistances[4], 800.0f);
}

TEST_F(PerLayerCameraCullingTest, WithoutACameraRefreshFailsWithOneError) {
    auto culling = GameObject::Create("NoCamera")->AddComponent<PerLayerCameraCulling>();
    // Drops anything logged while the object was built, so that the count below covers Refresh
    // alone.
    errors.clear();
    EXPECT_FALSE(culling->Refresh());
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace

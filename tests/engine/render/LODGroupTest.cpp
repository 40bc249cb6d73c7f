/*
 * Checks which level of detail a group shows for a given camera. The level depends on the share of
 * the screen's height the group fills, scaled by a bias and limited by a maximum level, unless a
 * level is forced. A table covers these inputs, with sizes chosen so that the share is easy to
 * work out.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/LODGroup.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/Transform.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {
class LevelsOfDetail : public RenderTest {
protected:
    // A group of size 1 with three levels, down to a half, a quarter and a tenth of the screen.
    Ref<LODGroup> Group(Vector3 at) {
        const Ref<LODGroup> group = GameObject::Create("Group")->AddComponent<LODGroup>();
        group->transform()->SetPosition(at);
        // Each number is the smallest share of the screen at which that level still shows. The
        // renderer lists are empty because only the chosen index is checked.
        group->SetLODs({{0.5f, {}}, {0.25f, {}}, {0.1f, {}}});
        return group;
    }
};
}  // namespace

TEST_F(LevelsOfDetail, TheLevelFollowsScreenHeightBiasAndLimits) {
    const Ref<Camera> camera = GameObject::Create("Camera")->AddComponent<Camera>();
    // A group of size 1 therefore fills 1 / (2 x distance) of the height: 0.625 at 0.8 and 0.125
    // at 4.
    camera->SetFieldOfView(90.0f);  // sees 2 x distance across its height
    struct Case {
        float distance;
        float bias;
        int maximumLevel;
        int forced;
        bool orthographic;
        int expected;
        const char* why;
    };
    // A forced value of -1 means no forcing, and an expected -1 means no level is shown. At
    // distance 6 the share is 0.083, below 0.1, but a bias of 2 raises it to 0.167 and the third
    // level returns. The orthographic share is 1 / 10, exactly the last threshold, which still
    // counts as reaching it.
    const Case cases[] = {
        {0.8f, 1.0f, 0, -1, false, 0, "0.625 of the screen: the first level"},
        {1.5f, 1.0f, 0, -1, false, 1, "a third: the second"},
        {4.0f, 1.0f, 0, -1, false, 2, "an eighth: the third"},
        {6.0f, 1.0f, 0, -1, false, -1, "a twelfth: smaller than every level"},
        {6.0f, 2.0f, 0, -1, false, 2, "a bias of 2 counts it a sixth"},
        {0.8f, 1.0f, 1, -1, false, 1, "the maximum LOD level skips the first"},
        {6.0f, 1.0f, 0, 0, false, 0, "a forced level at any distance"},
        {6.0f, 1.0f, 0, 9, false, 2, "a forced level past the last is the last"},
        {100.0f, 1.0f, 0, -1, true, 2, "orthographic: size over 2 x 5 whatever the distance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Both settings are shared, so each case writes them again and inherits nothing from the
        // row before.
        QualitySettings::Values().lodBias = c.bias;
        QualitySettings::Values().maximumLODLevel = c.maximumLevel;
        camera->orthographic = c.orthographic;
        const Ref<LODGroup> group = Group({0, 0, c.distance});
        group->ForceLOD(c.forced);
        EXPECT_EQ(group->ActiveLevel(*camera), c.expected);
    }
    const Ref<LODGroup> empty = GameObject::Create("Empty")->AddComponent<LODGroup>();
    EXPECT_EQ(empty->ActiveLevel(*camera), -1) << "a group without levels shows none";
}

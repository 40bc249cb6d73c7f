// A HUD label formats a number with the invariant text helpers and shows it in a UI text; both
// headers in one file must compile side by side.
#include "UiFixture.h"
#include "engine/core/Invariant.h"
#include "engine/ui/Text.h"

TEST_F(UiTest, LabelShowsANumberFormattedWithTheInvariantCulture) {
    const Ref<RectTransform> rect = MakeRect("Odometer", canvas->transform(), {0, 0}, {400, 60});
    const Ref<Text> label = rect->gameObject()->AddComponent<Text>();
    label->supportRichText = false;
    label->SetText(Invariant::Format("{0:N0} km, {1:0.0} l", 1234567, 41.25));
    EXPECT_EQ(label->text(), "1,234,567 km, 41.3 l");
    const float wide = label->preferredWidth();
    label->SetText(Invariant::Format("{0:N0} km", 7));
    EXPECT_LT(label->preferredWidth(), wide) << "the label's width follows the formatted text";
}

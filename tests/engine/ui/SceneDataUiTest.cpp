/*
 * Loads a small menu from JSON scene data, reads back a few fields that the document set, then
 * runs a frame and taps the button so that its stored listener acts on the panel. One document
 * thus covers enum names, nested values, the parent and child structure and a reference to another
 * object by its path.
 */
#include "UiFixture.h"
#include "engine/scene/SceneData.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

// A menu as scene data: a canvas with a column of a label and a button whose click (a
// persistent listener) hides the panel.
TEST_F(UiTest, SceneDataBuildsWidgetsWithTheirFieldsAndListeners) {
    const Json document = Json::parse(R"({"objects": [
      {"name": "Menu", "components": [
         {"type": "RectTransform", "fields": {"sizeDelta": {"x": 1080, "y": 2340}}},
         {"type": "Canvas", "fields": {"sortingOrder": 3}},
         {"type": "GraphicRaycaster"}],
       "children": [
         {"name": "Panel", "components": [
            {"type": "RectTransform", "fields": {"sizeDelta": {"x": 400, "y": 300}}},
            {"type": "VerticalLayoutGroup", "fields": {"spacing": 10, "padding": {"left": 5, "right": 5, "top": 5, "bottom": 5},
                                                       "childAlignment": "MiddleCenter"}}],
          "children": [
            {"name": "Title", "components": [
               {"type": "RectTransform"},
               {"type": "Text", "fields": {"text": "Select Portrait", "fontSize": 32, "alignment": "MiddleCenter"}}]},
            {"name": "Yes", "components": [
               {"type": "RectTransform"},
               {"type": "Image", "fields": {"color": {"r": 0.2, "g": 0.6, "b": 0.2, "a": 1}}},
               {"type": "Button", "fields": {"onClick": [{"target": {"$ref": "Menu/Panel"}, "method": "SetActive", "argument": false}]}}]}]}]}
    ]})");
    const SceneDataResult result = SceneData::LoadScene(document, "menu.json");
    // Stops the test on a load error, since the code below dereferences the first root. The
    // message is built only when the check fails, so front() is not called on an empty error list.
    ASSERT_TRUE(result.errors.empty()) << result.errors.front().path << ": " << result.errors.front().message;
    const Ref<Transform> panel = result.roots.front()->transform()->Find("Panel");
    ASSERT_TRUE(panel);
    const Ref<Text> title = panel->Find("Title")->GetComponent<Text>();
    EXPECT_EQ(title->text(), "Select Portrait");
    // The document gives the enum by name; the loaded field holds the matching enumerator.
    EXPECT_EQ(title->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(panel->GetComponent<VerticalLayoutGroup>()->padding.left, 5);
    Frame();

    const Ref<RectTransform> yes = RefCast<RectTransform>(panel->Find("Yes"));
    finger.ClickOn(*yes);
    // The reference "Menu/Panel" names the button's own parent and the stored argument is false,
    // so the click deactivates the panel that holds the button.
    EXPECT_FALSE(panel->gameObject()->activeSelf()) << "the stored click listener ran";
}

/*
 * Exercises the larger widgets: input field, scroll view, scrollbar, dropdown and event trigger.
 * Input goes in through the simulated finger or through fed text and keys, and results come out as
 * widget state and as values collected by listeners. Fed text and keys take effect in the next
 * frame, so those tests tick between feeding and checking. The scroll tests share a fixture of
 * their own with a fixed view and column, and their expected offsets follow from its sizes.
 */
#include "UiFixture.h"
#include "engine/input/Input.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

TEST_F(UiTest, InputFieldAcceptsOnlyWhatItsContentTypeAllows) {
    const Ref<InputField> field =
        GameObject::Create("Field", canvas->transform())->AddComponent<InputField>();
    // A limit of 0 means no limit. Characters that the type does not allow are dropped and the
    // rest is kept: "-12a3-4" keeps its leading minus but loses the letter and the second minus,
    // and "3.1.4" keeps just its first point.
    struct Case {
        InputField::ContentType type;
        int limit;
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {InputField::ContentType::Standard, 0, "Room 12!", "Room 12!"},
        {InputField::ContentType::Standard, 4, "Kestrel", "Kest"},
        {InputField::ContentType::Standard, 3, "\xc3\xa9t\xc3\xa9s",
         "\xc3\xa9t\xc3\xa9"},  // characters, not bytes
        {InputField::ContentType::IntegerNumber, 0, "-12a3-4", "-1234"},
        {InputField::ContentType::DecimalNumber, 0, "3.1.4", "3.14"},
        {InputField::ContentType::Pin, 0, "12-34", "1234"},
        {InputField::ContentType::Alphanumeric, 0, "ab c_1", "abc1"},
        {InputField::ContentType::Standard, 0, "two\nlines", "twolines"},  // single line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        field->contentType = c.type;
        field->characterLimit = c.limit;
        // One field serves all the rows, so it is emptied before each. Type and limit are set
        // before the text because SetText is expected to filter by them.
        field->SetTextWithoutNotify("");
        field->SetText(c.input);
        EXPECT_EQ(field->text(), c.expected);
    }
    field->contentType = InputField::ContentType::Password;
    field->characterLimit = 0;
    field->SetText("s3cret");
    // The password is masked for display with one asterisk per character, six here.
    EXPECT_EQ(field->DisplayText(), "******");
}

TEST_F(UiTest, InputFieldTypingNotifiesAndEndsTheEditOnSubmitOrFocusLoss) {
    const Ref<RectTransform> rect = MakeImage("Field", {540, 1500}, {400, 80});
    const Ref<InputField> field = rect->gameObject()->AddComponent<InputField>();
    const Ref<Text> label = MakeRect("Label", rect, {0, 0}, {400, 80})->gameObject()->AddComponent<Text>();
    field->textComponent = label;
    std::vector<std::string> changes, ends, submits;
    field->onValueChanged.AddListener([&](std::string t) { changes.push_back(t); });
    field->onEndEdit.AddListener([&](std::string t) { ends.push_back(t); });
    field->onSubmit.AddListener([&](std::string t) { submits.push_back(t); });

    // Text fed without focus must be dropped, not kept for later: the first change recorded below
    // is "ab", not "abab".
    Input::FeedText("ab");
    Frame();
    EXPECT_EQ(field->text(), "") << "not focused: typing goes nowhere";
    finger.ClickOn(*rect);
    EXPECT_TRUE(field->isFocused());
    // Each of the next three frames yields one change: "ab" typed, "a" after the backspace, then
    // "ac". Letting go of the key shares a frame with the "c" and adds no change of its own.
    Input::FeedText("ab");
    Frame();
    Input::FeedKey(KeyCode::Backspace, true);
    Frame();
    Input::FeedKey(KeyCode::Backspace, false);
    Input::FeedText("c");
    Frame();
    EXPECT_EQ(field->text(), "ac");
    EXPECT_EQ(label->text(), "ac");
    EXPECT_EQ(changes, (std::vector<std::string>{"ab", "a", "ac"}));

    // Return both submits and ends the edit, so both listeners get the final text and the focus is
    // dropped.
    Input::FeedKey(KeyCode::Return, true);
    Frame();
    Input::FeedKey(KeyCode::Return, false);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(submits, (std::vector<std::string>{"ac"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"ac"}));

    finger.ClickOn(*rect);
    // The field covers x 340..740 and y 1460..1540, so this point misses it. Losing the focus ends
    // the edit a second time although the text did not change.
    finger.Click({100, 100});  // a press on nothing takes the focus away
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends.size(), 2u);
    field->SetTextWithoutNotify("zz");
    EXPECT_EQ(changes.size(), 3u) << "setting without notify raises nothing";
    field->readOnly = true;
    finger.ClickOn(*rect);
    EXPECT_FALSE(field->isFocused()) << "a read-only field never takes the focus";
}

// Adds a vertical scroll view to the UI fixture. Content 1400 high in a view 400 high leaves 1000
// units of travel, so the content's anchored y runs from 0 with the top shown to 1000 with the
// bottom shown.
class ScrollTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // A 400 x 400 viewport at the screen centre over a 400 x 1400 column of 14 rows.
        viewportRect = MakeImage("View", {540, 1170}, {400, 400});
        viewportRect->gameObject()->AddComponent<Mask>();
        scroll = viewportRect->gameObject()->AddComponent<ScrollRect>();
        content = MakeRect("Content", viewportRect, {0, 0}, {400, 1400});
        // Anchors and pivot all sit at the top left corner, so y = 0 aligns the content's top with
        // the view's top and a positive y moves the content up.
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({0, 1});
        content->SetPivot({0, 1});
        content->SetAnchoredPosition({0, 0});
        for (int i = 0; i < 14; ++i) {
            // Row i is centred 50 + 100 * i below the content's top and so covers 100 * i to 100 *
            // (i + 1). The position is given again after the anchors change, because it is
            // measured from them.
            rows.push_back(MakeRect("Row" + std::to_string(i), content, {200, -50.0f - 100 * i}, {400, 100}));
            rows.back()->SetAnchorMin({0, 1});
            rows.back()->SetAnchorMax({0, 1});
            rows.back()->SetAnchoredPosition({200, -50.0f - 100 * i});
        }
        scroll->content = content;
        scroll->horizontal = false;
        // Clamped movement without inertia makes the content stop exactly where the finger or the
        // bounds leave it, so the tests can expect exact offsets.
        scroll->movementType = ScrollRect::MovementType::Clamped;
        scroll->inertia = false;
    }
    Ref<RectTransform> viewportRect;
    Ref<ScrollRect> scroll;
    Ref<RectTransform> content;
    // The rows from top to bottom; the index gives a row's place in the column.
    std::vector<Ref<RectTransform>> rows;
};

TEST_F(ScrollTest, NormalizedPositionRunsFromBottomToTop) {
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f) << "the top is shown first";
    scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(content->anchoredPosition().y, 1000, 1e-3f) << "the bottom: content moved up by 1400 - 400";
    scroll->SetVerticalNormalizedPosition(0.5f);
    // The offset is (1 - position) * 1000, so the middle gives 500.
    EXPECT_NEAR(content->anchoredPosition().y, 500, 1e-3f);
}

TEST_F(ScrollTest, DragMovesTheContentWithinItsBounds) {
    std::vector<Vector2> reported;
    scroll->onValueChanged.AddListener([&](Vector2 v) { reported.push_back(v); });
    // Six steps of 50 upwards; the first one starts the drag and the other five move the content
    // by 250. The 20 pixels to the right have no effect, as horizontal scrolling is off.
    finger.Drag({540, 1170}, {560, 1170 + 300}, 6);
    // The drag begins with the first 50-pixel step (past the 10-pixel threshold) and the content
    // follows the finger from there.
    EXPECT_NEAR(content->anchoredPosition().y, 250, 1e-3f) << "the content follows the finger up";
    EXPECT_NEAR(content->anchoredPosition().x, 0, 1e-3f) << "a vertical list does not move sideways";
    finger.Drag({540, 1170}, {540, 1170 + 2000}, 6);
    EXPECT_NEAR(content->anchoredPosition().y, 1000, 1e-3f) << "clamped at the bottom";
    finger.Drag({540, 1170}, {540, 1170 - 5000}, 6);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f) << "and at the top";
    ASSERT_FALSE(reported.empty());
    // The last drag ended at the top, which is reported as 1.
    EXPECT_NEAR(reported.back().y, 1.0f, 1e-4f);
}

TEST_F(ScrollTest, ScrollToChildShowsItWithTheLeastMovement) {
    // The view shows 0..400 at first. Row 6 ends at 700, so the content has to move up by 700 -
    // 400 = 300.
    scroll->ScrollToChild(*rows[6]);
    EXPECT_NEAR(content->anchoredPosition().y, 300, 1e-3f)
        << "row 6 (600..700 down) ends at the view's bottom";
    // The view now shows 300..700, and row 5 covers 500..600.
    scroll->ScrollToChild(*rows[5]);
    EXPECT_NEAR(content->anchoredPosition().y, 300, 1e-3f) << "a row already in view does not move it";
    // Row 0 lies above the view, so this time its top edge is brought to the view's top.
    scroll->ScrollToChild(*rows[0]);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
    // The last row ends at 1400, and 1400 - 400 is the full travel of 1000.
    scroll->ScrollToChild(*rows[13]);
    EXPECT_NEAR(content->anchoredPosition().y, 1000, 1e-3f);
}

TEST_F(UiTest, ScrollbarStepsAndPlacesItsHandle) {
    const Ref<RectTransform> track = MakeImage("Track", {540, 300}, {400, 40});
    const Ref<Scrollbar> bar = track->gameObject()->AddComponent<Scrollbar>();
    // The handle has no size of its own; the bar places it along the track through its anchors.
    const Ref<RectTransform> handle = MakeRect("Handle", track, {0, 0}, {0, 0});
    bar->handleRect = handle;
    bar->SetSize(0.25f);
    bar->SetValue(1.0f);
    // A handle of size 0.25 leaves 0.75 of the track free. At value 1 it starts at 0.75 and ends
    // at 1.
    EXPECT_NEAR(handle->anchorMin().x, 0.75f, 1e-5f);
    EXPECT_NEAR(handle->anchorMax().x, 1.0f, 1e-5f);
    bar->SetNumberOfSteps(5);
    // Five stops lie 0.25 apart; 0.3 / 0.25 = 1.2 rounds to the first stop after zero.
    bar->SetValue(0.3f);
    EXPECT_NEAR(bar->value(), 0.25f, 1e-5f) << "five stops: 0, 0.25, 0.5, 0.75, 1";
    // The track starts at x = 340 and the handle is 0.25 * 400 = 100 wide. A handle centred on
    // this point, 50 further in, just touches the start.
    finger.Press({540 - 200 + 50, 300});
    EXPECT_NEAR(bar->value(), 0.0f, 1e-5f) << "a press on the track's start jumps the handle there";
    finger.Release();
}

TEST_F(UiTest, DropdownListsOptionsAndChoosesOne) {
    const Ref<RectTransform> rect = MakeImage("Dropdown", {540, 1500}, {300, 60});
    const Ref<Dropdown> dropdown = rect->gameObject()->AddComponent<Dropdown>();
    const Ref<Text> caption =
        MakeRect("Caption", rect, {0, 0}, {300, 60})->gameObject()->AddComponent<Text>();
    dropdown->captionText = caption;
    // Template: a list below the dropdown with one toggle item carrying a label.
    const Ref<RectTransform> list = MakeRect("Template", rect, {0, -200}, {300, 300});
    list->gameObject()->AddComponent<Image>();
    const Ref<RectTransform> item = MakeRect("Item", list, {0, 100}, {300, 60});
    item->gameObject()->AddComponent<Image>();
    item->gameObject()->AddComponent<Toggle>();
    MakeRect("Label", item, {0, 0}, {300, 60})->gameObject()->AddComponent<Text>();
    // The template stays inactive; opening the dropdown shows copies of its item instead.
    list->gameObject()->SetActive(false);
    dropdown->templateRect = list;
    dropdown->AddOptions({"Short", "Medium", "Long"});
    std::vector<int> chosen;
    dropdown->onValueChanged.AddListener([&](int v) { chosen.push_back(v); });
    Frame();
    EXPECT_EQ(caption->text(), "Short");

    finger.ClickOn(*rect);
    ASSERT_TRUE(dropdown->IsExpanded());
    // Checked with an assertion because the third item is indexed right below. There is one item
    // per option.
    ASSERT_EQ(dropdown->Items().size(), 3u);
    EXPECT_EQ(dropdown->Items()[2]->GetComponentInChildren<Text>()->text(), "Long");
    // The copies share the template item's place; move the third one to click it.
    const Ref<RectTransform> third = dropdown->Items()[2]->GetComponent<RectTransform>();
    // 120 is two item heights of 60, which moves the third item clear of the two that still share
    // the old place.
    third->SetAnchoredPosition(third->anchoredPosition() + Vector2(0, -120));
    finger.ClickOn(*third);
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(chosen, (std::vector<int>{2}));
    EXPECT_EQ(caption->text(), "Long");

    finger.ClickOn(*rect);
    ASSERT_TRUE(dropdown->IsExpanded());
    // The point lies outside both the dropdown and its list. The list closes and the choice stays
    // as it was, so no second value is recorded.
    finger.Click({100, 100});
    EXPECT_FALSE(dropdown->IsExpanded()) << "a click outside closes the list";
    EXPECT_EQ(chosen.size(), 1u);
    // With three options the highest index is 2, so 7 ends up there.
    dropdown->SetValueWithoutNotify(7);
    EXPECT_EQ(dropdown->value(), 2) << "clamped to the options, without a notification";
}

TEST_F(UiTest, EventTriggerRaisesTheBoundEntries) {
    const Ref<RectTransform> rect = MakeImage("Wheel", {540, 500}, {300, 300});
    const Ref<EventTrigger> trigger = rect->gameObject()->AddComponent<EventTrigger>();
    std::vector<std::string> seen;
    // AddEntry returns the event for the given type, and the listener is attached to that.
    trigger->AddEntry(EventTriggerType::PointerDown).AddListener([&](PointerEventData& e) {
        seen.push_back("down " + std::to_string(int(e.position.x)));
    });
    trigger->AddEntry(EventTriggerType::Drag).AddListener([&](PointerEventData&) { seen.push_back("drag"); });
    trigger->AddEntry(EventTriggerType::PointerUp).AddListener([&](PointerEventData&) {
        seen.push_back("up");
    });
    // Two steps of 30 pixels, each past the 10-pixel drag threshold, so the first step already
    // raises a drag. The press reports where the finger went down, x = 540.
    finger.Drag({540, 500}, {600, 500}, 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"down 540", "drag", "drag", "up"}));
}

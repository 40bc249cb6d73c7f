/*
 * Builds the widgets of a summary window from bare objects and files them in a reference table, so
 * that the window can be tested without a scene. A test makes one SummaryLayout for portrait and
 * one for landscape, then passes both to FileLayouts. That function pairs the matching widgets and
 * stores each pair under one key through File. The layouts hold references to their widgets, so a
 * test can check directly what was done to them.
 */
#pragma once
#include <string>

#include "engine/scene/RectTransform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ShineEffect.h"
#include "engine/ui/Text.h"
#include "foundation/CommonReferenceData.h"
#include "foundation/StatHolder.h"
#include "foundation/UIManager.h"
#include "tests/game/RunFixtures.h"

namespace Orvex {

// The widgets of one layout of the summary window, filed in its reference table.
struct SummaryLayout {
    Ref<RectTransform> area;  // the stamp's parent, 800 wide
    Ref<Image> stamp;
    Ref<ShineEffect> stampShine;
    Ref<StatHolder> job, roadsideReward, roadsidePenalty, damage, total;
    Ref<Image> separator, background;
    Ref<CanvasGroup> leftArea, continueButton;
    Ref<RunCardSlot> slot;
    Ref<Text> name;
    Ref<GameObject> nameSeparator;

    // Adds the RectTransform at once, which is why the constructor below fetches it with
    // GetComponent and does not add another.
    static Ref<GameObject> Ui(const std::string& name, Ref<Transform> parent) {
        auto object = GameObject::Create(name, parent);
        object->AddComponent<RectTransform>();
        return object;
    }
    // The texts and the line are children, while the canvas group and the shine sit on the row's
    // own object. A change of the group's alpha therefore fades the row as a whole.
    static Ref<StatHolder> Row(const std::string& name, Ref<Transform> parent) {
        auto object = Ui(name, parent);
        auto row = object->AddComponent<StatHolder>();
        row->header = Ui("Header", object->transform())->AddComponent<Text>();
        row->value = Ui("Value", object->transform())->AddComponent<Text>();
        row->line = Ui("Line", object->transform())->AddComponent<Image>();
        row->canvasGroup = object->AddComponent<CanvasGroup>();
        row->shinyEffect = object->AddComponent<ShineEffect>();
        return row;
    }

    // `side` names just the root of the layout. The widgets below it carry the same names in both
    // layouts, so they are told apart by reference or parent, not by name.
    SummaryLayout(const std::string& side, Ref<Transform> parent) {
        area = Ui(side, parent)->GetComponent<RectTransform>();
        area->SetSizeDelta(Vector2(800.0f, 600.0f));
        auto stampObject = Ui("Stamp", area);
        stampObject->GetComponent<RectTransform>()->SetSizeDelta(Vector2(200.0f, 100.0f));
        // The resting place is not zero, so a stamp that was moved and put back wrongly at the
        // origin can be told from one that returned.
        stampObject->GetComponent<RectTransform>()->SetAnchoredPosition(Vector2(100.0f, 50.0f));
        stamp = stampObject->AddComponent<Image>();
        stampShine = stampObject->AddComponent<ShineEffect>();
        job = Row("Job", area);
        roadsideReward = Row("RoadsideReward", area);
        roadsidePenalty = Row("RoadsidePenalty", area);
        damage = Row("Damage", area);
        total = Row("Total", area);
        separator = Ui("Separator", area)->AddComponent<Image>();
        background = Ui("Background", area)->AddComponent<Image>();
        leftArea = Ui("Left", area)->AddComponent<CanvasGroup>();
        continueButton = Ui("Continue", area)->AddComponent<CanvasGroup>();
        slot = Ui("Slot", area)->AddComponent<RunCardSlot>();
        name = Ui("Name", area)->AddComponent<Text>();
        // Kept as the object itself, since it carries no component beyond its RectTransform.
        nameSeparator = Ui("NameSeparator", area);
    }
};

// Both references are plain Objects, so the compiler notices neither a widget of the wrong type
// nor a swapped pair; the order is portrait first. The function is inline because the header may
// be included by several test files.
inline void File(CommonReferenceData& table, const std::string& key, Ref<Object> portrait,
                 Ref<Object> landscape) {
    OrientationDependedReference<> entry;
    entry.portraitReference = portrait;
    entry.landscapeReference = landscape;
    table.references.Set(key, entry);
}

// The keys are matched as text, so a change of spelling here, "seperator_line" included, has to be
// made wherever the key is looked up. `p` is the portrait layout and `l` the landscape one.
inline void FileLayouts(CommonReferenceData& table, const SummaryLayout& p, const SummaryLayout& l) {
    File(table, "stamp", p.stamp, l.stamp);
    File(table, "stamp_shiny_effect", p.stampShine, l.stampShine);
    File(table, "job_reward_container", p.job, l.job);
    File(table, "roadside_reward_container", p.roadsideReward, l.roadsideReward);
    File(table, "roadside_penalty_container", p.roadsidePenalty, l.roadsidePenalty);
    File(table, "damage_penalty_container", p.damage, l.damage);
    File(table, "seperator_line", p.separator, l.separator);
    File(table, "background_image", p.background, l.background);
    File(table, "total_change_container", p.total, l.total);
    File(table, "left_area_canvas_group", p.leftArea, l.leftArea);
    File(table, "continue_button_canvas_group", p.continueButton, l.continueButton);
    // The portrait slot as scene data files it, by its object; the landscape one by its component.
    File(table, "repair_slot", p.slot->gameObject(), l.slot);
    File(table, "vehicle_name_text", p.name, l.name);
    File(table, "vehicle_name_seperator", p.nameSeparator, l.nameSeparator);
}

}  // namespace Orvex

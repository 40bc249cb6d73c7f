/*
 * Plays the end-of-run summary with two sequences started together, the second delayed until the
 * stamp's part is over. The references come first, then the stamp's rest position, then the
 * sequences built from both. Showing the window blanks its widgets, so
 * StartCompleteSummaryAnimation has to follow SetEnabled(true); it writes the figures, offers the
 * cards and starts both sequences. The figures live in the Player and are reread at each update,
 * until CompleteSummary clears them and moves on to the dealer. A change of orientation rebuilds
 * everything on the new widgets and, if the summary is up, jumps to its end state.
 */
#include "game/GarageSummaryWindow.h"

#include <string>

#include "engine/core/Color32.h"
#include "engine/core/Invariant.h"
#include "engine/scene/Coroutine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ShineEffect.h"
#include "engine/ui/Text.h"
#include "foundation/AniMates.h"
#include "foundation/StatHolder.h"
#include "game/BaseManager.h"
#include "game/CameraModeRole.h"
#include "game/CardSlotRole.h"
#include "game/GameManager.h"
#include "game/Player.h"
#include "game/PlayerManager.h"
#include "game/ServicesManager.h"
#include "game/VehicleDataManager.h"

namespace Orvex {

namespace {

using Easings = Utils::Easings;

const Color RowWhite(1.0f, 1.0f, 1.0f, 1.0f);
const Color RowGrey(0.5f, 0.5f, 0.5f, 1.0f);
// Clear and Shade are both black and differ only in alpha, so the background's fade changes
// nothing but its opacity. The stamp goes from Clear to white and so brightens while it appears.
const Color Clear(0.0f, 0.0f, 0.0f, 0.0f);
const Color Shade(0.0f, 0.0f, 0.0f, 0.7f);

// Gives an empty reference for a missing row, so callers test the result before playing it.
Ref<ShineEffect> ShineOf(const Ref<StatHolder>& row) {
    return row ? RefCast<ShineEffect>(row->shinyEffect) : Ref<ShineEffect>();
}

void SetAlpha(const Ref<CanvasGroup>& group, float alpha) {
    if (group) group->alpha = alpha;
}

void SetRowAlpha(const Ref<StatHolder>& row, float alpha) {
    if (row) SetAlpha(row->canvasGroup, alpha);
}

// Header and value are each optional, and both take the same colour: grey marks a row whose amount
// does not count.
void WriteRow(const Ref<StatHolder>& row, const std::string& header, const std::string& value, bool grey) {
    if (!row) return;
    const Color colour = grey ? RowGrey : RowWhite;
    if (row->header) {
        row->header->SetText(header);
        row->header->color = colour;
    }
    if (row->value) {
        row->value->SetText(value);
        row->value->color = colour;
    }
}

void ShowLine(const Ref<StatHolder>& row, bool visible) {
    if (row && row->line) row->line->gameObject()->SetActive(visible);
}

}  // namespace

void GarageSummaryWindow::OnUpdateReferences() {
    const Ref<CommonReferenceData> table = ReferenceData();
    // Without a table the earlier references stay as they are.
    if (!table) return;
    _stamp = table->Get<Image>("stamp");
    _stampShinyEffect = table->Get<ShineEffect>("stamp_shiny_effect");
    _jobRewardContainer = table->Get<StatHolder>("job_reward_container");
    _roadsideRewardContainer = table->Get<StatHolder>("roadside_reward_container");
    _roadsidePenaltyContainer = table->Get<StatHolder>("roadside_penalty_container");
    _damagePenaltyContainer = table->Get<StatHolder>("damage_penalty_container");
    _seperatorLine = table->Get<Image>("seperator_line");
    _backgroundImage = table->Get<Image>("background_image");
    _totalChangeContainer = table->Get<StatHolder>("total_change_container");
    _leftAreaCanvasGroup = table->Get<CanvasGroup>("left_area_canvas_group");
    _continueButtonCanvasGroup = table->Get<CanvasGroup>("continue_button_canvas_group");
    // The slot is referenced as its component or, as scene data holds it, as its object.
    const Ref<Object> slot = table->Get<Object>("repair_slot");
    repairSlot = RefCast<CardSlotRole>(slot);
    // The second attempt runs only when the reference was not the component itself; if both fail,
    // repairSlot stays empty and UpdateCards does nothing.
    if (const Ref<GameObject> slotObject = RefCast<GameObject>(slot); !repairSlot && slotObject)
        repairSlot = slotObject->GetComponent<CardSlotRole>();
    _vehicleNameText = table->Get<Text>("vehicle_name_text");
    _vehicleNameSeperator = table->Get<GameObject>("vehicle_name_seperator");
}

void GarageSummaryWindow::Awake() {
    UIResponsiveWindow::Awake();
    // Has to be read before the sequences are built, since the stamp's slide starts from this x.
    _stampInitialPos = StampInitialPosition();
    BuildSequences();
}

// Remembers where each stamp stood when first seen, by instance id. The animation slides the stamp
// out of view, so after switching to the other layout and back a fresh read could take the moved
// position for the rest position.
Vector2 GarageSummaryWindow::StampInitialPosition() {
    if (!_stamp) return Vector2::zero;
    const int id = _stamp->GetInstanceID();
    const auto found = stampInitialPositions.find(id);
    if (found != stampInitialPositions.end()) return found->second;
    const Vector2 position = _stamp->rectTransform()->anchoredPosition();
    stampInitialPositions.emplace(id, position);
    return position;
}

// Builds both sequences from the current references without starting them. A missing widget is
// replaced by an interval of the same length, so later steps keep their times whatever the layout
// contains.
void GarageSummaryWindow::BuildSequences() {
    // Drops the steps of an earlier build; a rebuild would otherwise append to them and keep
    // animating the old layout's widgets.
    _stampSequence.Dispose();
    _dataSlotSequence.Dispose();

    if (_stamp) {
        const Ref<RectTransform> stampRect = _stamp->rectTransform();
        _stampSequence.AppendInterval(2.0f);
        _stampSequence.AppendInterval(0.5f);
        const auto colour = AniMates::AniColor(_stamp, Color32(Clear), Color32(RowWhite), 0.5f, 0.0f, false);
        // A local copy ties the callback to this stamp's own shine, even when _stampShinyEffect
        // later points into the other layout.
        const Ref<ShineEffect> stampShine = _stampShinyEffect;
        colour->OnComplete += [stampShine] {
            if (stampShine) stampShine->Play(0.7f);
        };
        // Joined, so it runs alongside the 0.5 s interval just above and adds no time to the
        // sequence.
        _stampSequence.Join(colour);
        // The stamp shrinks from 1.4 to its normal size; the "back" easing carries it slightly
        // below 1 before it settles, like a press.
        _stampSequence.Append(
            AniMates::AniScale(stampRect, Vector3::one * 1.4f, Vector3::one, 0.5f, 0.0f, false)
                ->SetEase(Easings::EaseOutBack));
        _stampSequence.AppendInterval(1.25f);
        const Ref<Transform> parent = stampRect->parent();
        const Ref<RectTransform> parentRect = parent ? RefCast<RectTransform>(parent) : Ref<RectTransform>();
        const float parentWidth = parentRect ? parentRect->rect().width : 0.0f;
        const float x0 = stampRect->anchoredPosition().x;
        // Half the parent's width and half the stamp's own to the left. For a centred stamp 200
        // wide in a parent 1000 wide, x goes from 0 to -600, which puts its right edge at -500,
        // the parent's left edge. A missing parent counts as width 0.
        const float aside = x0 - parentWidth / 2.0f - stampRect->rect().width / 2.0f;
        _stampSequence.Append(AniMates::AnchoredMoveX(stampRect, _stampInitialPos.x, aside, 0.4f, 0.0f, false)
                                  ->SetEase(Easings::EaseInSine));
    } else {
        // As long as the stamp branch: 2.0 + 0.5 + 0.5 + 1.25 + 0.4 = 4.65 s, with the joined
        // colour fade not counted. The background therefore darkens at the same moment with or
        // without a stamp.
        _stampSequence.AppendInterval(4.65f);
    }
    if (_backgroundImage)
        _stampSequence.Append(
            AniMates::AniColor(_backgroundImage, Color32(Clear), Color32(Shade), 0.5f, 0.0f, false));
    else
        _stampSequence.AppendInterval(0.5f);
    // The data sequence follows the stamp sequence on the clock: it starts with it, delayed by the
    // stamp sequence's length, so the frames each hand-over would add never pile up.
    _dataSlotSequence.delay = StampSeconds;

    if (_seperatorLine) _seperatorLine->gameObject()->SetActive(true);
    // Each row takes 0.2 s to fade in and 0.35 s of rest, 0.55 s in all, whether or not its
    // widgets exist. The shine begins with the fade, and whether the row is active is tested at
    // that moment, not while building.
    const auto appendRow = [this](const Ref<StatHolder>& row, bool shineWhenActiveOnly) {
        if (row && row->canvasGroup) {
            const auto fade = AniMates::CanvasGroupFade(row->canvasGroup, 0.0f, 1.0f, 0.2f, 0.0f, false)
                                  ->SetEase(Easings::EaseInCirc);
            const Ref<StatHolder> holder = row;
            fade->OnStart += [holder, shineWhenActiveOnly] {
                if (!holder || (shineWhenActiveOnly && !holder->gameObject()->activeInHierarchy())) return;
                if (const Ref<ShineEffect> shine = ShineOf(holder)) shine->Play(0.5f);
            };
            _dataSlotSequence.Append(fade);
        } else {
            _dataSlotSequence.AppendInterval(0.2f);
        }
        _dataSlotSequence.AppendInterval(0.35f);
    };
    appendRow(_jobRewardContainer, false);
    appendRow(_roadsideRewardContainer, false);
    appendRow(_roadsidePenaltyContainer, false);
    // The one row that shines only while active in the hierarchy.
    appendRow(_damagePenaltyContainer, true);
    if (_seperatorLine)
        _dataSlotSequence.Append(
            AniMates::AniScaleX(_seperatorLine->rectTransform(), 0.0f, 1.0f, 0.2f, 0.0f, false)
                ->SetEase(Easings::EaseInCirc));
    else
        _dataSlotSequence.AppendInterval(0.2f);
    _dataSlotSequence.AppendInterval(0.35f);
    appendRow(_totalChangeContainer, false);
    // Begins after five rows and the separator, 6 x 0.55 = 3.3 s into this sequence.
    if (_leftAreaCanvasGroup)
        _dataSlotSequence.Append(
            AniMates::CanvasGroupFade(_leftAreaCanvasGroup, 0.0f, 1.0f, 0.5f, 0.0f, false));
    else
        _dataSlotSequence.AppendInterval(0.5f);
    // Runs beside the left area's fade but 0.25 s later, so the button is the last thing to
    // appear. It needs no substitute interval because nothing follows it.
    if (_continueButtonCanvasGroup)
        _dataSlotSequence.Join(
            AniMates::CanvasGroupFade(_continueButtonCanvasGroup, 0.0f, 1.0f, 0.5f, 0.25f, false));
}

void GarageSummaryWindow::StopSequences() {
    _stampSequence.Stop();
    _dataSlotSequence.Stop();
}

// Hiding is left to the base class. Showing also clears the camera's locked offset, when there is
// a camera, and blanks the widgets left over from the previous summary.
void GarageSummaryWindow::SetEnabled(bool state) {
    UIResponsiveWindow::SetEnabled(state);
    if (!state) return;
    if (const Ref<GameManager> manager = GameManager::Instance(); manager && manager->cameraController)
        if (const Ref<CameraModeRole> camera = manager->cameraController->GetComponent<CameraModeRole>())
            camera->SetLockedOffset(Vector3::zero);
    ResetSummaryData();
}

// Puts the widgets at the values the sequences start from. Without it, rows that wait for their
// turn would stand there finished until their own fade began. The player's amounts are not
// touched.
void GarageSummaryWindow::ResetSummaryData() {
    if (_stamp) {
        _stamp->color = Clear;
        _stamp->rectTransform()->SetLocalScale(Vector3::one * 1.4f);
        _stamp->rectTransform()->SetAnchoredPosition(_stampInitialPos);
    }
    for (const Ref<StatHolder>& row :
         {_jobRewardContainer, _roadsideRewardContainer, _roadsidePenaltyContainer, _damagePenaltyContainer,
          _totalChangeContainer})
        SetRowAlpha(row, 0.0f);
    SetAlpha(_leftAreaCanvasGroup, 0.0f);
    SetAlpha(_continueButtonCanvasGroup, 0.0f);
    ShowLine(_roadsidePenaltyContainer, false);
    ShowLine(_damagePenaltyContainer, false);
    if (_vehicleNameSeperator) _vehicleNameSeperator->SetActive(false);
    if (_vehicleNameText) _vehicleNameText->SetText("");
    // Only x is 0: the line has its full thickness and grows in width alone.
    if (_seperatorLine) _seperatorLine->rectTransform()->SetLocalScale(Vector3(0.0f, 1.0f, 1.0f));
    if (_backgroundImage) _backgroundImage->color = Clear;
}

void GarageSummaryWindow::StartCompleteSummaryAnimation() {
    // From here on a change of orientation shows the finished summary in the new layout.
    shown = true;
    UpdateSummaryData();
    UpdateCards();
    _stampSequence.Start();
    _dataSlotSequence.Start();
}

void GarageSummaryWindow::UpdateSummaryData() {
    StartCoroutine(SummaryDataRoutine());
}

// Writes the truck's name and the amounts from the current player. A missing truck, catalogue or
// record gives a blank name; a missing player leaves the rows and totals as they were.
void GarageSummaryWindow::WriteSummaryData() {
    const Ref<PlayerManager> players = PlayerManager::Instance();
    const Ref<Player> player = players ? players->player : Ref<Player>();
    if (_vehicleNameText) {
        std::string name;
        const Ref<GameManager> manager = GameManager::Instance();
        const Ref<VehicleDataManager> catalogue = VehicleDataManager::Instance();
        if (manager && manager->currentPlayer && catalogue)
            if (const VehicleProperties* record =
                    catalogue->GetVehicleData(manager->currentPlayer->VehicleID()))
                name = record->displayName;
        _vehicleNameText->SetText(name);
    }
    if (_vehicleNameSeperator) _vehicleNameSeperator->SetActive(true);
    if (!player) return;
    // The refugee's reward counts only while hasRefugee is set. With job 1000, roadside 200,
    // refugee 50 and damage 300, the roadside row shows +250, the damage row -300 and the total
    // +950, while the roadside penalty is a grey "-0".
    const int roadside = player->roadsideReward + (player->hasRefugee ? player->refugeeReward : 0);
    WriteRow(_jobRewardContainer, "Job Reward", "+" + Invariant::ToString(player->jobReward), false);
    WriteRow(_roadsideRewardContainer, "Roadside Reward", "+" + Invariant::ToString(roadside), roadside <= 0);
    WriteRow(_roadsidePenaltyContainer, "Roadside Penalty",
             "-" + Invariant::ToString(player->roadsidePenalty), player->roadsidePenalty <= 0);
    WriteRow(_damagePenaltyContainer, "Damage Penalty", "-" + Invariant::ToString(player->damagePenalty),
             player->damagePenalty <= 0);
    _totalReward = player->jobReward + roadside;
    _totalPenalty = player->damagePenalty + player->roadsidePenalty;
    _totalChange = _totalReward - _totalPenalty;
    const std::string total = Invariant::ToString(_totalChange);
    // Only a gain needs a sign added: a negative number brings its own minus, and zero is shown
    // without one.
    WriteRow(_totalChangeContainer, "Total Change", _totalChange > 0 ? "+" + total : total, false);
}

// Writes the texts, waits for the end of the frame, then refreshes the cards. Switching the layout
// off and on makes it arrange the rows again for the new texts.
Coroutine GarageSummaryWindow::SummaryDataRoutine() {
    WriteSummaryData();
    co_await WaitForEndOfFrame{};
    UpdateCards();
    if (summaryElementsLayout) {
        summaryElementsLayout->SetEnabled(false);
        summaryElementsLayout->SetEnabled(true);
    }
}

// Offers a card only for a penalty that is above zero: damage 300 with no roadside penalty gives
// just "repair". An empty list is passed on as well, so cards offered earlier do not remain once
// nothing is left to remove.
void GarageSummaryWindow::UpdateCards() {
    if (!repairSlot) return;
    std::vector<std::string> cards;
    const Ref<PlayerManager> players = PlayerManager::Instance();
    if (const Ref<Player> player = players ? players->player : Ref<Player>()) {
        if (player->damagePenalty > 0) cards.emplace_back("repair");
        if (player->roadsidePenalty > 0) cards.emplace_back("remove_penalty");
    }
    repairSlot->SetTargetCardIDs(std::move(cards));
    repairSlot->UpdateTargetCards();
}

// Turns on the row's line and rereads the player's amounts; damagePenalty itself is not changed
// here.
void GarageSummaryWindow::UseRepairCard() {
    ShowLine(_damagePenaltyContainer, true);
    UpdateSummaryData();
}

void GarageSummaryWindow::UseRemovePenaltyCard() {
    ShowLine(_roadsidePenaltyContainer, true);
    UpdateSummaryData();
}

// Ends the summary: blanks the window, zeroes the run's amounts so that they are not counted into
// the next run, and moves to the dealer. The player's money is not changed here.
void GarageSummaryWindow::CompleteSummary() {
    ResetSummaryData();
    // Cleared so that a later change of orientation no longer brings up the end state.
    shown = false;
    if (const Ref<PlayerManager> players = PlayerManager::Instance(); players && players->player) {
        const Ref<Player> player = players->player;
        player->jobReward = 0;
        player->roadsideReward = 0;
        player->roadsidePenalty = 0;
        player->damagePenalty = 0;
        // refugeeReward keeps its value, which is harmless to the totals because it is added only
        // while this flag is set.
        player->hasRefugee = false;
    }
    if (const Ref<BaseManager> base = BaseManager::Instance()) base->GoToTarget("Dealer");
    SetEnabled(false);
    ServicesManager::DisplayInterstitial(50, -1);
}

// Sets directly what the finished sequences would leave: the stamp off to the side at normal size,
// the background dark, all rows opaque and the separator at full width.
void GarageSummaryWindow::ShowEndState() {
    if (_stamp) {
        _stamp->color = RowWhite;
        const Ref<RectTransform> stampRect = _stamp->rectTransform();
        stampRect->SetLocalScale(Vector3::one);
        const Ref<Transform> parent = stampRect->parent();
        const Ref<RectTransform> parentRect = parent ? RefCast<RectTransform>(parent) : Ref<RectTransform>();
        const float parentWidth = parentRect ? parentRect->rect().width : 0.0f;
        stampRect->SetAnchoredPosition(Vector2(
            _stampInitialPos.x - parentWidth / 2.0f - stampRect->rect().width / 2.0f, _stampInitialPos.y));
    }
    if (_backgroundImage) _backgroundImage->color = Shade;
    for (const Ref<StatHolder>& row :
         {_jobRewardContainer, _roadsideRewardContainer, _roadsidePenaltyContainer, _damagePenaltyContainer,
          _totalChangeContainer})
        SetRowAlpha(row, 1.0f);
    if (_seperatorLine) {
        _seperatorLine->gameObject()->SetActive(true);
        _seperatorLine->rectTransform()->SetLocalScale(Vector3::one);
    }
    SetAlpha(_leftAreaCanvasGroup, 1.0f);
    SetAlpha(_continueButtonCanvasGroup, 1.0f);
}

void GarageSummaryWindow::OnOrientationChanged() {
    // The references now point at the new layout's widgets.
    StopSequences();
    // The stamp may now be another widget with its own rest position, which the rebuild below
    // uses.
    _stampInitialPos = StampInitialPosition();
    BuildSequences();
    // A hidden summary needs no more: the sequences stand ready and SetEnabled blanks the new
    // widgets when it is shown. One already up skips to its end instead of playing again from the
    // start, even if the change came in the middle of the animation.
    if (!shown) return;
    ShowEndState();
    WriteSummaryData();
    UpdateCards();
}

// summaryElementsLayout is the one reference listed, since the other widgets come from the
// reference table in OnUpdateReferences.
void GarageSummaryWindow::Reflect(TypeBuilder<GarageSummaryWindow>& type) {
    type.Base<UIResponsiveWindow>()
        .Field("summaryElementsLayout", &GarageSummaryWindow::summaryElementsLayout)
        .Method("StartCompleteSummaryAnimation", &GarageSummaryWindow::StartCompleteSummaryAnimation)
        .Method("UseRepairCard", &GarageSummaryWindow::UseRepairCard)
        .Method("UseRemovePenaltyCard", &GarageSummaryWindow::UseRemovePenaltyCard)
        .Method("UpdateSummaryData", &GarageSummaryWindow::UpdateSummaryData)
        .Method("CompleteSummary", &GarageSummaryWindow::CompleteSummary);
}

}  // namespace Orvex

#pragma once
#include <map>
#include <memory>

#include "engine/core/Vector2.h"
#include "foundation/AniMateSequence.h"
#include "foundation/UIResponsiveWindow.h"

template <class T>
class TypeBuilder;
class CanvasGroup;
class GameObject;
class Image;
class LayoutGroup;
class ShineEffect;
class Text;

namespace Orvex {

class CardSlotRole;
class StatHolder;

// The end-of-run summary at the end base's garage spot: the truck's name and one row per amount of
// the settled run with the total, revealed in order (a stamp drops, slides aside, the background
// darkens, the rows fade in), a card slot offering the repair and remove-penalty cards, and the
// continue action that clears the run and sends the truck back to the dealer spot.
//
// The two sequences animate the widgets of the current layout; they are rebuilt for the other
// layout when the orientation changes, and a summary already shown then shows its end state on the
// new layout at once.
class GarageSummaryWindow : public UIResponsiveWindow {
public:
    static constexpr float StampSeconds = 5.15f;    // length of the stamp sequence
    static constexpr float DataSeconds = 4.05f;     // length of the data sequence
    static constexpr float ContinueShownAt = 9.2f;  // the continue button is full from the stamp's start

    Ref<LayoutGroup> summaryElementsLayout;
    AniMateSequence _stampSequence;
    AniMateSequence _dataSlotSequence;
    int _totalReward = 0;
    int _totalPenalty = 0;
    int _totalChange = 0;
    Vector2 _stampInitialPos;

    Ref<Image> _stamp;
    Ref<ShineEffect> _stampShinyEffect;
    Ref<StatHolder> _jobRewardContainer;
    Ref<StatHolder> _roadsideRewardContainer;
    Ref<StatHolder> _roadsidePenaltyContainer;
    Ref<StatHolder> _damagePenaltyContainer;
    Ref<Image> _seperatorLine;
    Ref<Image> _backgroundImage;
    Ref<StatHolder> _totalChangeContainer;
    Ref<CanvasGroup> _leftAreaCanvasGroup;
    Ref<CanvasGroup> _continueButtonCanvasGroup;
    Ref<CardSlotRole> repairSlot;
    Ref<Text> _vehicleNameText;
    Ref<GameObject> _vehicleNameSeperator;

    void SetEnabled(bool state) override;
    void StartCompleteSummaryAnimation();
    void UseRepairCard();
    void UseRemovePenaltyCard();
    void UpdateSummaryData();
    void CompleteSummary();
    void ResetSummaryData();
    void UpdateCards();

    // Whether a summary is shown: from the start of its animation to its completion.
    bool summaryShown() const { return shown; }

    static void Reflect(TypeBuilder<GarageSummaryWindow>& type);

protected:
    void Awake() override;
    void OnUpdateReferences() override;
    void OnOrientationChanged() override;

private:
    Coroutine SummaryDataRoutine();
    void WriteSummaryData();
    void BuildSequences();
    void StopSequences();
    // Every widget as the end of both sequences leaves it.
    void ShowEndState();
    // The stamp's anchored position before any sequence moved it, kept per layout.
    Vector2 StampInitialPosition();

    std::map<int, Vector2> stampInitialPositions;  // by the stamp's instance id
    bool shown = false;
};

}  // namespace Orvex

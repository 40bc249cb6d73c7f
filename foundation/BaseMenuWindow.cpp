/*
 * Connects the depot menu to the game through BaseMenuHooks: it pulls the money figure into a text
 * and passes tab choices on as depot targets. The text is refreshed on enable and on orientation
 * change.
 */
#include "foundation/BaseMenuWindow.h"

#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "foundation/BaseMenuHooks.h"
#include "foundation/Utils.h"

namespace Orvex {

void BaseMenuWindow::OnEnable() {
    UIResponsiveSelectGroup::OnEnable();
    UpdateMoneyText();
}

void BaseMenuWindow::OnUpdateReferences() {
    const Ref<CommonReferenceData> table = ReferenceData();
    _moneyText = table ? table->Get<Text>("money_text") : Ref<Text>();
}

void BaseMenuWindow::UpdateMoneyText() {
    // A refresh can arrive before the references have been resolved, and _moneyText would still be
    // unset then.
    if (!ReferencesUpdated) UpdateReferences();
    if (!_moneyText || !BaseMenuHooks::PlayerMoney()) return;
    const float money = static_cast<float>(BaseMenuHooks::PlayerMoney()());
    _moneyText->SetText(Utils::GetStringFromPool(money, false) + " $");
    const Ref<Transform> box = _moneyText->transform()->parent();
    if (!box || !box->GetComponent<VerticalLayoutGroup>()) return;
    // Runs after SetText so that the box is measured with the new string.
    LayoutRebuilder::ForceRebuildLayoutImmediate(RefCast<RectTransform>(box));
}

void BaseMenuWindow::GoToTarget(std::string target) {
    _vehicleSelectionWindow = BaseMenuHooks::FindVehicleSelectionWindow()
                                  ? BaseMenuHooks::FindVehicleSelectionWindow()()
                                  : Ref<UIWindow>();
    // The preview is dropped before the move. With no window found or no cancel hook, this step is
    // skipped and the move still goes ahead.
    if (_vehicleSelectionWindow && BaseMenuHooks::CancelSelection())
        BaseMenuHooks::CancelSelection()(_vehicleSelectionWindow);
    if (BaseMenuHooks::GoToTarget()) BaseMenuHooks::GoToTarget()(target);
}

void BaseMenuWindow::Reflect(TypeBuilder<BaseMenuWindow>& type) {
    type.Base<UIResponsiveSelectGroup>()
        .Method("UpdateMoneyText", &BaseMenuWindow::UpdateMoneyText)
        .Method("GoToTarget", &BaseMenuWindow::GoToTarget);
}

}  // namespace Orvex

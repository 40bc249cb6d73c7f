#pragma once
#include "foundation/UIResponsiveSelectGroup.h"

class Text;

namespace Orvex {

// The depot's menu: the garage, dealer and job tabs (indexes 0, 1, 2) and the player's money.
class BaseMenuWindow : public UIResponsiveSelectGroup {
public:
    Ref<UIWindow> _vehicleSelectionWindow;  // looked up at each GoToTarget
    Ref<Text> _moneyText;

    // Shows the player's money as "<number> $" and refits the box around it.
    void UpdateMoneyText();
    // Leaves the truck preview and moves to the depot target.
    void GoToTarget(std::string target);

    static void Reflect(TypeBuilder<BaseMenuWindow>& type);

protected:
    void OnEnable() override;
    void OnOrientationChanged() override { UpdateMoneyText(); }
    void OnUpdateReferences() override;
};

}  // namespace Orvex

#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/UIResponsiveWindow.h"

class Text;

namespace Orvex {

// The generic dialog: a title, a text and up to three buttons, each with a label and an action.
// Made fresh from the template for every question (UIManager::CreateConsentWindow) and destroyed
// by a press that matches its closing option or by the close action its callbacks receive.
//
// - The close action may be kept and called later: once the dialog is gone it does nothing, and
//   a second destroy of the same dialog does nothing either.
// - InvokeButton with an index that has no button data (a wrong binding) logs and does nothing.
class NewConsentWindow : public UIResponsiveWindow {
public:
    enum class DisablingOptions : std::int32_t {
        AnySelected = 0,
        LeftSelected = 1,
        MiddleSelected = 2,
        RightSelected = 3,
        Undefinded = 4,
    };
    using CloseAction = std::function<void()>;
    struct ButtonData;
    using Labels = std::vector<Ref<Text>>;
    using ButtonClick = std::function<void(const CloseAction& close, const ButtonData& button,
                                           Ref<Text> title, Ref<Text> description, const Labels& labels,
                                           const std::vector<ButtonData>& buttonDatas)>;
    using InitCallback =
        std::function<void(const CloseAction& close, Ref<Text> title, Ref<Text> description,
                           const Labels& labels, const std::vector<ButtonData>& buttonDatas)>;
    using SelectedCallback =
        std::function<void(const CloseAction& close, Ref<Text> title, Ref<Text> description,
                           const Labels& labels, const std::vector<ButtonData>& buttonDatas, int index)>;

    struct ButtonData {
        std::string labelText;
        ButtonClick OnClick;  // may be empty
        ButtonData(std::string label, ButtonClick eventOnClick)
            : labelText(std::move(label)), OnClick(std::move(eventOnClick)) {}
    };

    Ref<Text> _title;
    Ref<Text> _description;
    Labels _buttonTexts;
    std::vector<ButtonData> _buttonDatas;
    SelectedCallback OnButtonSelected;  // optional, after any button's own action
    DisablingOptions _disablingOptions = DisablingOptions::AnySelected;
    bool _destroy = false;

    void GenerateConsentWindow(const std::string& title, const std::string& description,
                               DisablingOptions disablingOptions, const InitCallback& onInit,
                               const std::vector<ButtonData>& buttonDatas);
    void SetData(const std::string& title, const std::string& description,
                 const std::vector<ButtonData>& buttonDatas);
    // Labels the used buttons and hides the others.
    void UpdateButtonVisuals();
    // Bound in the template: button number `index` calls it when pressed.
    void InvokeButton(int index);
    void DestroyConsent();
    // The close action handed to the callbacks.
    CloseAction MakeCloseAction();

    static void Reflect(TypeBuilder<NewConsentWindow>& type);

protected:
    void OnUpdateReferences() override;

private:
    bool ClosingRuleMatches(int index) const;
    bool destroyRequested = false;
};

}  // namespace Orvex

/*
 * Fills a dialog with its texts and button data and carries a button press through to the dialog's
 * destruction. GenerateConsentWindow stores the closing option and the data, lets the caller's
 * callback adjust the widgets, and only then enables the window. A press enters at InvokeButton,
 * which runs the button's own action, then OnButtonSelected, then tests the closing option. That
 * test and the close action both end in DestroyConsent, where one flag lets a single destroy
 * through.
 */
#include "foundation/NewConsentWindow.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Text.h"

namespace Orvex {

void NewConsentWindow::GenerateConsentWindow(const std::string& title, const std::string& description,
                                             DisablingOptions disablingOptions, const InitCallback& onInit,
                                             const std::vector<ButtonData>& buttonDatas) {
    _disablingOptions = disablingOptions;
    SetData(title, description, buttonDatas);
    // Runs after the labels are set and before the window is enabled, so the callback's changes
    // are in place by then. It gets a copy of the button data, which stays valid if the callback
    // calls SetData.
    if (onInit)
        onInit(MakeCloseAction(), _title, _description, _buttonTexts, std::vector<ButtonData>(_buttonDatas));
    SetEnabled(true);
}

void NewConsentWindow::SetData(const std::string& title, const std::string& description,
                               const std::vector<ButtonData>& buttonDatas) {
    // Extra buttons are only warned about: their data is kept, and UpdateButtonVisuals labels as
    // many as there are label widgets.
    if (buttonDatas.size() > 3) Debug::LogWarning("Too many buttons for consent window. Max is 3.");
    if (_title) _title->SetText(title);
    if (_description) _description->SetText(description);
    _buttonDatas = buttonDatas;
    UpdateButtonVisuals();
}

void NewConsentWindow::UpdateButtonVisuals() {
    for (std::size_t i = 0; i < _buttonTexts.size(); ++i) {
        const Ref<Text>& label = _buttonTexts[i];
        if (!label) continue;
        if (i < _buttonDatas.size()) {
            // With two buttons and three labels, indexes 0 and 1 get text, and index 2 has its
            // button, the label's parent, switched off.
            label->SetText(_buttonDatas[i].labelText);
        } else if (const Ref<Transform> button = label->transform()->parent()) {
            button->gameObject()->SetActive(false);
        }
    }
}

void NewConsentWindow::InvokeButton(int index) {
    if (index < 0 || index >= static_cast<int>(_buttonDatas.size())) {
        Log::Error("NewConsentWindow", "{0}: button {1} has no button data ({2} buttons)", name(), index,
                   static_cast<int>(_buttonDatas.size()));
        return;
    }
    // Tested after each callback, because either one may destroy this object and its members must
    // not be touched afterwards.
    const Ref<NewConsentWindow> self(this);
    // Copies: an action may destroy the dialog or replace its data.
    const std::vector<ButtonData> datas = _buttonDatas;
    const Labels labels = _buttonTexts;
    const CloseAction close = MakeCloseAction();
    const ButtonData& pressed = datas[static_cast<std::size_t>(index)];
    if (pressed.OnClick) pressed.OnClick(close, pressed, _title, _description, labels, datas);
    if (!self) return;
    if (OnButtonSelected) OnButtonSelected(close, _title, _description, labels, datas, index);
    if (!self) return;
    // The rule counts the live _buttonDatas, not the copy, so after an action that replaced the
    // data the new count decides.
    _destroy = ClosingRuleMatches(index);
    if (_destroy) DestroyConsent();
}

bool NewConsentWindow::ClosingRuleMatches(int index) const {
    const int count = static_cast<int>(_buttonDatas.size());
    switch (_disablingOptions) {
        case DisablingOptions::AnySelected:
            return true;
        case DisablingOptions::LeftSelected:
            return index == 0;
        case DisablingOptions::RightSelected:
            // The last button that has data: index 1 of two. A single button is both left and
            // right.
            return index == count - 1;
        case DisablingOptions::MiddleSelected:
            return index == 1 && count == 3;
        case DisablingOptions::Undefinded:
            return false;
    }
    // Reached only by a number outside the enum; the dialog then stays open.
    return false;
}

void NewConsentWindow::DestroyConsent() {
    // An action may already have called close when the closing option matches as well, so repeated
    // requests stop here.
    if (destroyRequested || !IsAlive()) return;
    destroyRequested = true;
    Object::Destroy(Ref<Object>(gameObject()));
}

NewConsentWindow::CloseAction NewConsentWindow::MakeCloseAction() {
    const Ref<NewConsentWindow> self(this);
    return [self] {
        if (self) self->DestroyConsent();
    };
}

void NewConsentWindow::OnUpdateReferences() {
    const Ref<CommonReferenceData> table = ReferenceData();
    if (!table) return;
    _title = table->Get<Text>("title");
    _description = table->Get<Text>("description");
    // A table without this list gives no labels, and UpdateButtonVisuals then has nothing to do.
    _buttonTexts = table->GetList<Text>("button_texts").value_or(Labels{});
}

void NewConsentWindow::Reflect(TypeBuilder<NewConsentWindow>& type) {
    type.Base<UIResponsiveWindow>()
        .Field("_disablingOptions", &NewConsentWindow::_disablingOptions)
        .Method("InvokeButton", &NewConsentWindow::InvokeButton)
        .Method("DestroyConsent", &NewConsentWindow::DestroyConsent);
}

}  // namespace Orvex

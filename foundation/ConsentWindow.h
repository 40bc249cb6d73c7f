#pragma once
#include "foundation/UIWindow.h"

class Button;

namespace Orvex {

// A fixed dialog placed in the scene: its accept and decline buttons raise two events; closing it
// is left to their listeners.
class ConsentWindow : public UIWindow {
public:
    Ref<Button> acceptButton;
    Ref<Button> declineButton;
    Event<> onConsentAccepted;
    Event<> onConsentDeclined;

    static void Reflect(TypeBuilder<ConsentWindow>& type);

protected:
    void Awake() override;
};

}  // namespace Orvex

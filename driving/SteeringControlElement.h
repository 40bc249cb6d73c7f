#pragma once
#include "driving/ControlElement.h"

class Image;

namespace Orvex {

// The steering group's element that holds the turn-signal glows beside the wheel or buttons.
class SteeringControlElement : public ControlElement {
public:
    Ref<Image> leftSignalIndicatorEffect;
    Ref<Image> rightSignalIndicatorEffect;

    static void Reflect(TypeBuilder<SteeringControlElement>& type);

protected:
    void OnDisable() override;
};

}  // namespace Orvex

#pragma once
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneSingleton.h"

template <class T>
class TypeBuilder;

class Text;

namespace Orvex {

// A list of text elements a developer can write to by index.
class DebugManager : public Behaviour, public SceneSingleton<DebugManager> {
public:
    std::vector<Ref<Text>> texts;

    // An index outside the list or an empty element changes nothing.
    void UpdateText(int index, const std::string& text);

    static void Reflect(TypeBuilder<DebugManager>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

}  // namespace Orvex

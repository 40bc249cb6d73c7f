#pragma once
#include "foundation/UIResponsiveWindow.h"

template <class T>
class TypeBuilder;
class CanvasGroup;
class Text;

namespace Orvex {

// The new-game window of one orientation. Inside a run it shows the run's options; the settings a
// started run fixes (room id, password, player limit, map, time) are shown locked.
class GameCreator : public UIResponsiveWindow {
public:
    static constexpr const char* LockMark = " <sprite=0>";  // the lock icon of the text's sprites

    // The window shown in portrait (else the landscape one).
    bool portrait = false;

    Ref<Text> _roomIDLabelText;
    Ref<Text> _passwordLabelText;
    Ref<Text> _playersLabelText;
    Ref<Text> _mapTypeLabelText;
    Ref<Text> _gameTimeLabelText;
    Ref<CanvasGroup> _passwordCanvasGroup;
    Ref<CanvasGroup> _playersCanvasGroup;
    Ref<CanvasGroup> _mapTypeCanvasGroup;
    Ref<CanvasGroup> _gameTimeCanvasGroup;
    bool _roomConfigLocked = false;

    // Locked: the five labels gain the lock mark (once) and the four groups are enabled, which greys
    // them; unlocked: the labels lose it and the groups are disabled.
    void SetRoomConfigLock(bool locked);

    static void Reflect(TypeBuilder<GameCreator>& type);

protected:
    void OnUpdateReferences() override;
    void OnOrientationChanged() override { SetRoomConfigLock(_roomConfigLocked); }
};

}  // namespace Orvex

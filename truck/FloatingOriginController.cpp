/*
 * Shifts the scene's origin only when the multiplayer layer permits it, and keeps the game
 * manager, the camera and the room in step with the shift. TranslateOrigin makes its checks before
 * it changes anything, so a refused shift leaves all of them as they were. FollowCurrentPlayer
 * chooses the transform that the base class watches.
 */
#include "truck/FloatingOriginController.h"

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "game/GameManager.h"
#include "multiplayer/sync/SyncLayer.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "truck/CameraResetRole.h"

namespace Orvex {

void FloatingOriginController::TranslateOrigin(Vector3 offset) {
    const Ref<MP::MultiPlayer> multiPlayer = MP::MultiPlayer::Instance();
    if (!multiPlayer) return;
    const auto layer = std::dynamic_pointer_cast<MP::SyncLayer>(multiPlayer->sync());
    if (!layer || !layer->FloatingOriginCheck()) return;
    // Shifts add up with the opposite sign: from zero, two shifts of (1000, 0, 0) leave
    // originOffset at (-2000, 0, 0).
    if (const Ref<GameManager> manager = GameManager::Instance()) manager->originOffset -= offset;
    FloatingOrigin::TranslateOrigin(offset);
    // Comes after the base class has moved the world, because the camera is placed by the truck's
    // new position.
    ResetCameraControllers();
    layer->FloatingOriginSet(offset.x, offset.y, offset.z);
}

void FloatingOriginController::ResetCameraControllers() {
    const Ref<GameManager> manager = GameManager::Instance();
    if (!manager || !manager->cameraController) return;
    if (const Ref<CameraResetRole> camera = manager->cameraController->GetComponent<CameraResetRole>())
        camera->ResetCamera();
}

void FloatingOriginController::FollowCurrentPlayer() {
    const Ref<GameManager> manager = GameManager::Instance();
    const Ref<Component> truck = manager ? RefCast<Component>(manager->currentPlayer) : Ref<Component>();
    SetReference(truck ? truck->transform() : Ref<Transform>());
}

void FloatingOriginController::Reflect(TypeBuilder<FloatingOriginController>& type) {
    type.Base<VehiclePhysics::FloatingOrigin>().Method("FollowCurrentPlayer",
                                                       &FloatingOriginController::FollowCurrentPlayer);
}

}  // namespace Orvex

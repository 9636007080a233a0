/*
 * Hooks CameraBrain::UpdateAll into the stage after LateUpdate, with a static flag so that
 * repeated calls do not add the hook twice.
 */
#include "engine/camera/CameraComponents.h"

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/TargetGroup.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/PlayerLoop.h"
#include "engine/io/ComponentRegistry.h"

namespace engine {

void RegisterCameraComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  PlayerLoop::AddHook(FrameStage::AfterLateUpdate, 0, [] { CameraBrain::UpdateAll(); });
}

}  // namespace engine

#pragma once
#include <map>
#include <string>

#include "engine/core/Ref.h"
#include "game/core/GameEnums.h"
#include "game/core/Singleton.h"

namespace engine {
class VirtualCamera;
}

// Switches the camera mode: shows the one virtual camera among its own children whose object is
// named after the mode (e.g. "CM_TopView") and hides the rest; the camera brain blends between them.
class CameraControl : public Singleton<CameraControl> {
 public:
  TETHERED_BASE(Singleton<CameraControl>);

  std::map<std::string, engine::Ref<engine::VirtualCamera>> CMs;
  bool haveInit = false;
  CameraType curCameraType = CameraType::None;

  // None hides every camera and keeps curCameraType; a mode without a camera of its name leaves
  // every camera hidden.
  void ChangeCamera(CameraType cameraType);
  CameraType GetCurCamera() const { return curCameraType; }
  // Fills CMs once, from the children active or not.
  void CameraControlInit();

  void Awake() override;
};

/*
 * Indexes the virtual cameras below this object by object name once, then shows the one whose name
 * equals the mode's enum name. Awake and ChangeCamera both run the indexing, so a switch also
 * works before this component has woken.
 */
#include "CameraControl.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Debug.h"
#include "engine/io/ComponentRegistry.h"

TETHERED_COMPONENT(CameraControl)

void CameraControl::Awake() { CameraControlInit(); }

void CameraControl::CameraControlInit() {
  if (haveInit) return;
  haveInit = true;
  for (auto* cam : GetComponentsInChildren<engine::VirtualCamera>(true)) {
    // A camera on this very object is left out, since deactivating it would switch off all the
    // child cameras too.
    if (cam->gameObject() == gameObject()) continue;
    const std::string& name = cam->gameObject()->name();
    if (!CMs.emplace(name, cam).second)
      engine::Debug::LogError("CameraControl: two virtual cameras named '" + name + "' under '" +
                              gameObject()->path() + "'; only the first one is switched");
  }
}

void CameraControl::ChangeCamera(CameraType cameraType) {
  CameraControlInit();
  if (cameraType == CameraType::None) {
    for (auto& [name, cam] : CMs)
      if (cam) cam->gameObject()->SetActive(false);
    return;
  }
  curCameraType = cameraType;
  const std::string wanted = engine::EnumToString(cameraType);
  for (auto& [name, cam] : CMs)
    if (cam) cam->gameObject()->SetActive(name == wanted);
}

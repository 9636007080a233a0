#pragma once

namespace engine {

// Registers Camera, VirtualCamera, CameraBrain and TargetGroup with the component registry and puts
// the camera brain into the frame after LateUpdate. Safe to call more than once.
void RegisterCameraComponents();

}  // namespace engine

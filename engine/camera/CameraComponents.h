#pragma once

namespace engine {

// Puts the camera brain into the frame after LateUpdate (the camera components register
// themselves). Safe to call more than once.
void RegisterCameraComponents();

}  // namespace engine

#pragma once

namespace engine {

// Installs the sprite loader (".png") (the UI components register themselves) and puts pointer handling into
// the frame after Input and the canvas layout after the camera brain. Safe to call more than once.
void RegisterUiComponents();

}  // namespace engine

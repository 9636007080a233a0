#pragma once

namespace engine {

// Registers the UI components (Canvas, RectTransform, Image, Text, Button, Toggle, ScrollRect,
// EventSystem) and the sprite loader (".png"), and puts pointer handling into the frame after Input
// and the canvas layout after the camera brain. Safe to call more than once.
void RegisterUiComponents();

}  // namespace engine

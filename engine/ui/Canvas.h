#pragma once
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/io/FieldTableFwd.h"

namespace engine {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// The root of a UI tree. A root canvas in a screen-space mode covers the screen: overlay canvases
// sit in screen pixels (world position = pixel position, scaled by `scaleFactor`), camera canvases
// `planeDistance` in front of `worldCamera`, filling its view (without a camera they act as
// overlay). World-space canvases are laid out by their own RectTransform. Overlay canvases are
// above camera ones; among the same kind a higher `sortingOrder` is above. A nested canvas sorts on
// its own only with `overrideSorting`. A camera canvas is a layer at its plane: solid things nearer
// hide it, and transparent ones nearer (an effect in front of a panel) are drawn over it.
class Canvas final : public Behaviour {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  float planeDistance = 100.0f;
  int sortingOrder = 0;
  bool overrideSorting = false;
  float scaleFactor = 1.0f;

  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<Canvas>& t);

  // No enabled canvas above this one.
  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // The canvas whose sorting order applies to this canvas's graphics.
  const Canvas* sortingCanvas() const;
  bool isOverlay() const;  // as the root sorts and places it
  // The camera that sees this canvas's tree; null for overlay (pixels are world units).
  Camera* eventCamera() const;

  // True for root screen-space canvases, whose size and pose follow the screen.
  bool drivesRect() const;
  // Size in canvas units (screen pixels over `scaleFactor`).
  Vector2 canvasSize() const;

  // Switches how the canvas is drawn (the camera and plane distance are kept unless given) and
  // places it and its elements at once, so what a script places in screen pixels or world units
  // right after the switch lands where the new mode shows it, not where the old one did.
  void SwitchRenderMode(RenderMode mode);
  void SwitchRenderMode(RenderMode mode, Camera* camera, float distance);

  // Places root screen-space canvases for the current screen and camera, and brings every element's
  // Transform in line with its layout. Runs before pointer handling and after the camera brain.
  static void ForceUpdateCanvases();
  // Enabled canvases on active objects, in the order they were enabled.
  static const std::vector<Canvas*>& allCanvases();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void PlaceRoot();
};

}  // namespace engine

TETHERED_ENUM_NAMES(engine::RenderMode, {"ScreenSpaceOverlay", engine::RenderMode::ScreenSpaceOverlay},
                    {"ScreenSpaceCamera", engine::RenderMode::ScreenSpaceCamera},
                    {"WorldSpace", engine::RenderMode::WorldSpace})

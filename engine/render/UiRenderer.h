#pragma once
#include <optional>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/math/Matrix4x4.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"

namespace engine {

class Camera;
class Canvas;
class Graphic;
class SceneRenderer;
class Text;

// Draws the UI toolkit's graphics: images (sprite or plain colour, fill, the material's reveal and
// fill properties as Image describes them) and texts, canvas by canvas in sorting order, each
// canvas's elements in hierarchy order (later siblings on top).
class UiRenderer {
 public:
  explicit UiRenderer(SceneRenderer& owner) : owner_(owner) {}

  // Camera-space canvases of `cam` and world-space canvases on layers `cam` sees, over the world
  // already drawn (depth tested, so nearer objects hide them).
  void DrawForCamera(const Camera& cam, const glm::mat4& viewProjection);
  // Overlay canvases, above everything, in screen pixels.
  void DrawOverlay();
  int graphicsDrawn() const { return drawn_; }

  // Material float that clips an image from the bottom up to a share of its height (0..1): how a
  // material asks for a fill without the image being of the Filled type.
  static constexpr const char* kFillProperty = Image::kFillProperty;

 private:
  struct Entry {
    Graphic* graphic;
    int order;
    int walk;
  };
  void Collect(bool overlay, const Camera* cam, std::vector<Entry>& out);
  void Draw(std::vector<Entry>& entries);
  void DrawImage(const Image& image);
  void DrawText(const Text& text);
  // One quad of `area` (local space of `m`) textured with `uv`, cut to `clip` when there is one.
  void AddClipped(unsigned tex, const Matrix4x4& m, const std::optional<Rect>& clip, Rect area, Rect uv,
                  Color c, float flat);

  SceneRenderer& owner_;
  int drawn_ = 0;
};

}  // namespace engine

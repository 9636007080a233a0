#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/fx/Texture2D.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/paint/SurfaceMapper.h"

namespace engine {

// One texel's colour as the texture stores it.
struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;

  static Rgba8 From(Color c);
  bool operator==(const Rgba8&) const = default;
};

// How many texels of a canvas differ from a reference colour: a texel differs when one of its
// channels is more than `tolerance` (0..255) away from the reference's. Kept up to date by the
// canvas on every texel it changes.
struct ChangeCount {
  Rgba8 reference;
  int tolerance = 0;
  std::int64_t changed = 0;
  std::int64_t total = 0;

  bool Differs(Rgba8 t) const {
    return Far(t.r, reference.r) || Far(t.g, reference.g) || Far(t.b, reference.b) || Far(t.a, reference.a);
  }
  bool Far(int a, int b) const { return a - b > tolerance || b - a > tolerance; }
  float ratio() const { return total > 0 ? static_cast<float>(changed) / static_cast<float>(total) : 0.0f; }
};

// What a brush lays down: within `radius` (world units) of its stroke, full strength up to
// `hardness` x radius, then fading linearly to nothing at the rim; `color.a` is its opacity.
struct BrushTip {
  float radius = 0.5f;
  Color color = Color::white();
  float hardness = 0.5f;
};

// The painted texture of a surface and the change counts that watch it. Painting touches only the
// texels under the stroke and updates every count from each texel's old and new colour, so a
// count never needs a scan of the texture after it is attached.
class PaintCanvas {
 public:
  // A width x height texture filled with `fill` (sizes below 1 become 1).
  void Reset(int width, int height, Rgba8 fill);
  // Replaces the texels by `source` sampled to this canvas's size (nearest texel).
  void CopyFrom(const Texture2D& source);
  void Fill(Rgba8 fill);

  int width() const { return texture_->width; }
  int height() const { return texture_->height; }
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  Rgba8 Texel(int x, int y) const;

  // Counts every texel once, then follows the painting.
  void Attach(const std::shared_ptr<ChangeCount>& count);
  void Detach(const ChangeCount* count);
  // A full scan of the texture against `count`'s reference: what the count must always equal.
  std::int64_t CountChanged(const ChangeCount& count) const;

  // Paints a capsule from texel position `from` to `to` (texel units, (0, 0) the corner of the
  // first texel); `frame` turns texel offsets into world offsets on the surface, where the tip's
  // radius is measured. Returns the number of texels that changed; the texture's version moves on
  // when any did.
  int Stroke(Vector2 from, Vector2 to, const TexelFrame& frame, const BrushTip& tip);

 private:
  void Recount();

  std::shared_ptr<Texture2D> texture_ = std::make_shared<Texture2D>();
  std::vector<std::shared_ptr<ChangeCount>> counts_;
};

}  // namespace engine

// The pictures a wish bubble shows over a pet: what it should bite. Drawn in colour, since the
// bubble shows them as they are.
#include <cmath>

#include "SpriteKit.h"

namespace sprites {
namespace {

constexpr Rgba kFish{0.36f, 0.66f, 0.95f, 1};
constexpr Rgba kFishBelly{0.72f, 0.88f, 1.0f, 1};
constexpr Rgba kBone{0.98f, 0.95f, 0.86f, 1};
constexpr Rgba kBoneShade{0.83f, 0.77f, 0.64f, 1};

// An ellipse, approximately: a circle squashed along y.
Dist Ellipse(float cx, float cy, float rx, float ry) {
  return [=](float x, float y) {
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return (std::hypot(dx, dy) - 1.0f) * std::min(rx, ry);
  };
}

// Both are drawn on a 128-unit grid scaled to the sprite: the bubble shows them at their own size.
void Fish(Canvas& c) {
  const float m = c.w() / 2.0f, u = c.w() / 128.0f;
  Dist body = Ellipse(m - 7 * u, m, 39 * u, 24 * u);
  Dist tail = Polygon({{m + 25 * u, m}, {m + 54 * u, m + 23 * u}, {m + 54 * u, m - 23 * u}});
  c.Fill(Offset(Union(body, tail), 0, -3 * u), kShadow);
  c.Fill(Union(body, tail), kFish);
  c.Fill(Ellipse(m - 10 * u, m - 8 * u, 26 * u, 10 * u), kFishBelly);
  c.Fill(Circle(m - 29 * u, m + 5 * u, 6 * u), kWhite);
  c.Fill(Circle(m - 30 * u, m + 5 * u, 3.2f * u), kInk);
  c.Fill(Cut(Ring(m - 7 * u, m, 15 * u, 2 * u), Box(m - 30 * u, m, 20 * u, 30 * u, 0)), {0.25f, 0.5f, 0.85f, 1});
}

void Bone(Canvas& c) {
  const float m = c.w() / 2.0f, u = c.w() / 128.0f;
  auto shape = [&](float dy) {
    Dist bar = Box(m, m + dy, 31 * u, 10 * u, 9 * u);
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f}) bar = Union(bar, Circle(m + sx * 35 * u, m + dy + sy * 11 * u, 13 * u));
    return bar;
  };
  c.Fill(shape(-3.5f * u), kShadow);
  c.Fill(shape(-1.5f * u), kBoneShade);
  c.Fill(shape(0), kBone);
}

const RecipeList kHintSprites = {
    {"HintFish", 176, 176, Fish},
    {"HintBone", 176, 176, Bone},
};

}  // namespace
}  // namespace sprites

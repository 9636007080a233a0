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

void Fish(Canvas& c) {
  const float m = c.w() / 2.0f;
  Dist body = Ellipse(m - 14, m, 78, 48);
  Dist tail = Polygon({{m + 50, m}, {m + 108, m + 46}, {m + 108, m - 46}});
  c.Fill(Offset(Union(body, tail), 0, -6), kShadow);
  c.Fill(Union(body, tail), kFish);
  c.Fill(Ellipse(m - 20, m - 16, 52, 20), kFishBelly);
  c.Fill(Circle(m - 58, m + 10, 11), kWhite);
  c.Fill(Circle(m - 60, m + 10, 6), kInk);
  c.Fill(Cut(Ring(m - 14, m, 30, 4), Box(m - 60, m, 40, 60, 0)), {0.25f, 0.5f, 0.85f, 1});
}

void Bone(Canvas& c) {
  const float m = c.w() / 2.0f;
  auto shape = [&](float dy) {
    Dist bar = Box(m, m + dy, 62, 20, 18);
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f}) bar = Union(bar, Circle(m + sx * 70, m + dy + sy * 22, 26));
    return bar;
  };
  c.Fill(shape(-7), kShadow);
  c.Fill(shape(-3), kBoneShade);
  c.Fill(shape(0), kBone);
}

const RecipeList kHintSprites = {
    {"HintFish", 256, 256, Fish},
    {"HintBone", 256, 256, Bone},
};

}  // namespace
}  // namespace sprites

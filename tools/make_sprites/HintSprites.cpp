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
constexpr Rgba kKennelWall{0.75f, 0.34f, 0.23f, 1};
constexpr Rgba kKennelRoof{0.36f, 0.23f, 0.16f, 1};
constexpr Rgba kKennelDoor{0.13f, 0.09f, 0.06f, 1};
constexpr Rgba kKennelPlate{0.97f, 0.91f, 0.71f, 1};
constexpr Rgba kKennelBowl{0.25f, 0.5f, 0.82f, 1};

// An ellipse, approximately: a circle squashed along y.
Dist Ellipse(float cx, float cy, float rx, float ry) {
  return [=](float x, float y) {
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return (std::hypot(dx, dy) - 1.0f) * std::min(rx, ry);
  };
}

// All are drawn on a 128-unit grid scaled to the sprite: the bubble shows them at their own size.
void Fish(Canvas& c) {
  const float m = c.w() / 2.0f, u = c.w() / 128.0f;
  Dist body = Ellipse(m - 7 * u, m, 39 * u, 24 * u);
  Dist tail = Polygon({{m + 25 * u, m}, {m + 54 * u, m + 23 * u}, {m + 54 * u, m - 23 * u}});
  c.Fill(Offset(Union(body, tail), 0, -3 * u), kShadow);
  c.Fill(Union(body, tail), kFish);
  c.Fill(Ellipse(m - 10 * u, m - 8 * u, 26 * u, 10 * u), kFishBelly);
  c.Fill(Circle(m - 29 * u, m + 5 * u, 6 * u), kWhite);
  c.Fill(Circle(m - 30 * u, m + 5 * u, 3.2f * u), kInk);
  c.Fill(Cut(Ring(m - 7 * u, m, 15 * u, 2 * u), Box(m - 30 * u, m, 20 * u, 30 * u, 0)),
         {0.25f, 0.5f, 0.85f, 1});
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

// The dog's kennel, as the level shows it: red walls, a dark roof, the round-topped door.
void Kennel(Canvas& c) {
  const float m = c.w() / 2.0f, u = c.w() / 128.0f;
  Dist walls = Box(m - 4 * u, m - 16 * u, 36 * u, 28 * u, 4 * u);
  Dist roof = Polygon({{m - 52 * u, m + 10 * u}, {m + 44 * u, m + 10 * u}, {m - 4 * u, m + 50 * u}});
  Dist bowl = Box(m + 46 * u, m - 40 * u, 11 * u, 4 * u, 3 * u);
  c.Fill(Offset(Union(Union(walls, roof), bowl), 0, -3 * u), kShadow);
  c.Fill(walls, kKennelWall);
  c.Fill(roof, kKennelRoof);
  c.Fill(Union(Box(m - 4 * u, m - 30 * u, 14 * u, 14 * u, 0), Circle(m - 4 * u, m - 16 * u, 14 * u)),
         kKennelDoor);
  c.Fill(Box(m - 4 * u, m + 3 * u, 11 * u, 3.5f * u, 2 * u), kKennelPlate);
  c.Fill(bowl, kKennelBowl);
}

const RecipeList kHintSprites = {
    {"HintFish", 176, 176, Fish},
    {"HintBone", 176, 176, Bone},
    {"HintKennel", 176, 176, Kennel},
};

}  // namespace
}  // namespace sprites

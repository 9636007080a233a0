// Hint pictures of the level props that had none: the wheat field's "mow me" picture.
#include <cmath>

#include "SpriteKit.h"

namespace sprites {
namespace {

constexpr Rgba kStalk{0.79f, 0.64f, 0.24f, 1};
constexpr Rgba kEar{0.95f, 0.76f, 0.25f, 1};
constexpr Rgba kEarDark{0.85f, 0.6f, 0.15f, 1};
constexpr Rgba kRope{0.9f, 0.22f, 0.25f, 1};

// One stalk: a stem with an ear of grains (two rows of ovals) on top, leaning by `lean`.
void Stalk(Canvas& c, float x, float lean) {
  c.Fill(Polygon({{x - 5, 30}, {x + 5, 30}, {x + lean + 4, 150}, {x + lean - 4, 150}}), kStalk);
  for (int i = 0; i < 5; ++i) {
    const float y = 150 + i * 18.0f, cx = x + lean + lean * 0.1f * i;
    c.Fill(Box(cx - 10, y, 9, 13, 8), i % 2 ? kEarDark : kEar);
    c.Fill(Box(cx + 10, y + 6, 9, 13, 8), i % 2 ? kEar : kEarDark);
  }
  c.Fill(Box(x + lean, 246, 4, 10, 3), kEar);
}

void WheatHint(Canvas& c) {
  const float m = c.w() / 2.0f;
  Stalk(c, m - 62, -10);
  Stalk(c, m, 0);
  Stalk(c, m + 62, 10);
  // The rope sweeping through the stems, with a motion line behind it.
  c.Fill(Box(m, 84, 110, 9, 9), kRope);
  c.Fill(Box(m - 30, 60, 70, 4, 4), {1, 1, 1, 0.85f});
  c.Fill(Box(m + 40, 108, 50, 4, 4), {1, 1, 1, 0.85f});
}

const RecipeList kLevelSprites = {
    {"WheatHint", 256, 256, WheatHint},
};

}  // namespace
}  // namespace sprites

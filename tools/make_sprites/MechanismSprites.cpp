// Hint pictures of the level mechanisms, shown in the pets' want bubbles.
#include <cmath>

#include "SpriteKit.h"

namespace sprites {
namespace {

constexpr Rgba kBalloonRed{1.0f, 0.28f, 0.34f, 1};
constexpr Rgba kBalloonDark{0.78f, 0.13f, 0.22f, 1};

// A round red balloon on a curly string, with its shine.
void BalloonHint(Canvas& c) {
  const float m = c.w() / 2.0f;
  const float cy = m + 34;
  Dist string = [=](float x, float y) {
    if (y > cy - 78 || y < 14) return 1e9f;
    const float wave = m + 10 * std::sin((y - 14) * 0.09f);
    return std::abs(x - wave) - 3.5f;
  };
  c.Fill(string, kInk);
  c.Fill(Polygon({{m - 14, cy - 96}, {m + 14, cy - 96}, {m, cy - 74}}), kBalloonDark);
  c.Fill(Circle(m, cy, 80), kBalloonDark);
  c.Fill(Circle(m - 3, cy + 4, 75), kBalloonRed);
  Dist shine = Cut(Circle(m - 30, cy + 30, 34), Circle(m - 18, cy + 18, 34));
  c.Fill(shine, {1, 1, 1, 0.85f});
  c.Fill(Circle(m - 42, cy + 2, 7), {1, 1, 1, 0.85f});
}

const RecipeList kMechanismSprites = {
    {"BalloonHint", 256, 256, BalloonHint},
};

}  // namespace
}  // namespace sprites

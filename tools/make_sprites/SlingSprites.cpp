// The slingshot levels: the aiming arrow laid on the ground under a pulled ball, and the hint
// pictures of the slingshot and the football in the pets' bubbles. Drawn in colour.
#include <cmath>

#include "SpriteKit.h"

namespace sprites {
namespace {

constexpr Rgba kWood{0.71f, 0.46f, 0.23f, 1};
constexpr Rgba kWoodDark{0.54f, 0.33f, 0.15f, 1};
constexpr Rgba kBand{1.0f, 0.31f, 0.43f, 1};
constexpr Rgba kBallBlue{0.25f, 0.65f, 1.0f, 1};
constexpr Rgba kArrow{1.0f, 0.86f, 0.25f, 1};
constexpr Rgba kArrowDeep{1.0f, 0.55f, 0.12f, 1};
constexpr Rgba kOutline{1, 1, 1, 0.95f};
constexpr Rgba kNet{0.62f, 0.72f, 0.84f, 1};
constexpr Rgba kGoalFrame{0.33f, 0.42f, 0.55f, 1};
constexpr Rgba kGoalStripe{0.93f, 0.95f, 0.98f, 1};

// A thick segment from (x0, y0) to (x1, y1) with round ends.
Dist Stick(float x0, float y0, float x1, float y1, float half) {
  return [=](float x, float y) {
    const float dx = x1 - x0, dy = y1 - y0;
    float t = ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy);
    t = std::fmax(0.0f, std::fmin(1.0f, t));
    return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) - half;
  };
}

// Points up the picture (the shot's way once laid on the ground): a white-rimmed head and a shaft
// of three dashes that grow towards the head, yellow fading to orange at the tip.
void AimArrow(Canvas& c) {
  const float m = c.w() / 2.0f, h = static_cast<float>(c.h());
  const float tip = h - 14, base = tip - 118;
  Dist head = Polygon({{m, tip}, {m + 86, base}, {m + 30, base + 8}, {m - 30, base + 8}, {m - 86, base}});
  Dist shaft = Box(m, base - 44, 28, 36, 14);
  Dist dash2 = Box(m, base - 124, 22, 26, 12);
  Dist dash3 = Box(m, base - 190, 16, 20, 10);
  Dist dash4 = Box(m, base - 244, 11, 14, 8);
  Dist all = Union(head, Union(shaft, Union(dash2, Union(dash3, dash4))));
  c.Fill(Offset(all, 0, -6), {0, 0, 0, 0.25f});
  c.Fill([=](float x, float y) { return all(x, y) - 9; }, kOutline);
  c.Fill(all, kArrowDeep);
  c.Fill([=](float x, float y) { return all(x, y) + 9; }, kArrow);
}

// A wooden fork with its band drawn back around a blue ball, and a hand-drawn "pull" arrow.
void PullHint(Canvas& c) {
  const float m = c.w() / 2.0f;
  c.Fill(Offset(Union(Stick(m, 30, m, 110, 13),
                      Union(Stick(m, 110, m - 52, 176, 11), Stick(m, 110, m + 52, 176, 11))),
                0, -4),
         kShadow);
  c.Fill(Stick(m, 30, m, 110, 13), kWood);
  c.Fill(Stick(m, 110, m - 52, 176, 11), kWood);
  c.Fill(Stick(m, 110, m + 52, 176, 11), kWood);
  c.Fill(Circle(m - 52, 176, 13), kWoodDark);
  c.Fill(Circle(m + 52, 176, 13), kWoodDark);
  // The band runs from both tips down to the ball, which hangs below the fork.
  c.Fill(Stick(m - 52, 176, m - 18, 88, 5), kBand);
  c.Fill(Stick(m + 52, 176, m + 18, 88, 5), kBand);
  c.Fill(Circle(m, 80, 30), {0.14f, 0.45f, 0.85f, 1});
  c.Fill(Circle(m - 2, 83, 27), kBallBlue);
  c.Fill(Circle(m - 11, 93, 8), {1, 1, 1, 0.8f});
  // "Pull down" arrow on the right.
  const float ax = m + 92;
  c.Fill(Stick(ax, 170, ax, 86, 9), kWhite);
  c.Fill(Polygon({{ax - 26, 96}, {ax + 26, 96}, {ax, 58}}), kWhite);
  c.Fill(Stick(ax, 166, ax, 92, 5), kRed);
  c.Fill(Polygon({{ax - 17, 92}, {ax + 17, 92}, {ax, 68}}), kRed);
}

// A black and white football rolling into a little goal.
void GoalHint(Canvas& c) {
  const float m = c.w() / 2.0f;
  // Goal frame and net.
  const float gl = 36, gr = 220, gt = 200, gb = 96;
  for (int i = 0; i <= 6; ++i) {
    const float x = gl + (gr - gl) * i / 6.0f;
    c.Fill(Box(x, (gt + gb) / 2, 2, (gt - gb) / 2, 1), kNet);
  }
  for (int j = 0; j <= 4; ++j) {
    const float y = gb + (gt - gb) * j / 4.0f;
    c.Fill(Box(m, y, (gr - gl) / 2, 2, 1), kNet);
  }
  Dist frame =
      Union(Box(gl, (gt + gb) / 2 - 6, 8, (gt - gb) / 2 + 6, 4),
            Union(Box(gr, (gt + gb) / 2 - 6, 8, (gt - gb) / 2 + 6, 4), Box(m, gt, (gr - gl) / 2 + 8, 8, 4)));
  c.Fill(Offset(frame, 0, -4), kShadow);
  c.Fill(frame, kGoalFrame);
  c.Fill([=](float x, float y) { return frame(x, y) + 3; }, kGoalStripe);
  // The ball in front.
  const float bx = m - 4, by = 78, r = 50;
  c.Fill(Circle(bx, by - 5, r), kShadow);
  c.Fill(Circle(bx, by, r), {0.16f, 0.16f, 0.19f, 1});
  c.Fill(Circle(bx, by, r - 4), kWhite);
  auto pentagon = [&](float cx, float cy, float s, float turn) {
    std::vector<std::pair<float, float>> pts;
    for (int k = 0; k < 5; ++k) {
      const float a = turn + k * 2 * kPi / 5;
      pts.push_back({cx + s * std::cos(a), cy + s * std::sin(a)});
    }
    return Polygon(pts);
  };
  c.Fill(pentagon(bx, by, 16, kPi / 2), {0.16f, 0.16f, 0.19f, 1});
  for (int k = 0; k < 5; ++k) {
    const float a = kPi / 2 + k * 2 * kPi / 5;
    const float px = bx + 36 * std::cos(a), py = by + 36 * std::sin(a);
    c.Fill(
        [=](float x, float y) {
          return std::fmax(pentagon(px, py, 12, a + kPi)(x, y), Circle(bx, by, r - 4)(x, y));
        },
        {0.16f, 0.16f, 0.19f, 1});
  }
  c.Fill(Circle(bx - 18, by + 22, 7), {1, 1, 1, 0.9f});
  // Motion marks.
  for (int k = 0; k < 3; ++k) c.Fill(Box(bx - r - 26 - 6 * k, by + 20 - 20 * k, 14 - 3 * k, 4, 3), kInk);
}

const RecipeList kSlingSprites = {
    {"SlingAimArrow", 256, 512, AimArrow},
    {"SlingPullHint", 256, 256, PullHint},
    {"SlingGoalHint", 256, 256, GoalHint},
};

}  // namespace
}  // namespace sprites

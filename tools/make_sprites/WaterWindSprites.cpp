// Hint pictures of the water, wind and boat mechanisms, shown in the pets' want bubbles.
#include <cmath>

#include "SpriteKit.h"

namespace sprites {
namespace {

// These colours are opaque, so a later Fill hides what it covers and the order of calls is the
// order of layers.
constexpr Rgba kFlameRed{0.96f, 0.33f, 0.12f, 1};
constexpr Rgba kFlameOrange{1.0f, 0.6f, 0.12f, 1};
constexpr Rgba kFlameYellow{1.0f, 0.88f, 0.35f, 1};
constexpr Rgba kWater{0.29f, 0.66f, 0.94f, 1};
constexpr Rgba kWaterDark{0.16f, 0.47f, 0.78f, 1};
constexpr Rgba kSteel{0.66f, 0.72f, 0.79f, 1};
constexpr Rgba kWood{0.78f, 0.55f, 0.3f, 1};
constexpr Rgba kWoodDark{0.55f, 0.35f, 0.18f, 1};
constexpr Rgba kLeaf{0.36f, 0.73f, 0.32f, 1};
constexpr Rgba kPot{0.85f, 0.44f, 0.3f, 1};

// A teardrop standing on its round end: a circle with a point above it.
Dist Drop(float cx, float cy, float r, float tip) {
  // The triangle's base corners sit almost on the circle (0.86² + 0.5² is about 0.99), so the
  // sides join without a step. tip is measured from the circle's centre, so it must exceed r for
  // the point to show.
  return Union(Circle(cx, cy, r),
               Polygon({{cx - r * 0.86f, cy + r * 0.5f}, {cx + r * 0.86f, cy + r * 0.5f}, {cx, cy + tip}}));
}

// Heights are fixed pixels for a 256 high canvas: the tallest flame ends at 104 + 150 = 254.
void FireHint(Canvas& c) {
  const float m = c.w() / 2.0f;
  c.Fill(Box(m, 36, 78, 12, 10), kWoodDark);
  c.Fill(Drop(m, 104, 66, 150), kFlameRed);
  c.Fill(Drop(m - 40, 96, 34, 100), kFlameRed);
  c.Fill(Drop(m + 42, 92, 30, 90), kFlameRed);
  c.Fill(Drop(m, 96, 48, 110), kFlameOrange);
  c.Fill(Drop(m, 84, 26, 64), kFlameYellow);
}

void WaterHint(Canvas& c) {
  const float m = c.w() / 2.0f;
  // A tap pouring three drops.
  c.Fill(Box(m - 30, 200, 62, 20, 12), kSteel);
  c.Fill(Box(m + 18, 170, 16, 36, 10), kSteel);
  c.Fill(Box(m - 56, 228, 42, 9, 5), kRed);
  c.Fill(Box(m - 56, 222, 8, 10, 3), kRed);
  // The tip reaches y 136, just over the spout's lower end at 170 - 36 = 134, so the drop seems to
  // hang from it.
  c.Fill(Drop(m + 18, 96, 22, 40), kWater);
  c.Fill(Drop(m + 18, 40, 16, 28), kWaterDark);
  c.Fill(Circle(m + 10, 100, 6), {1, 1, 1, 0.8f});
}

void ValveHint(Canvas& c) {
  const float m = c.w() / 2.0f;
  c.Fill(Ring(m, m, 82, 16), kRed);
  // The spokes end 80 from the middle, inside the rim's band of 66 to 98, so no gap shows.
  c.Fill(Box(m, m, 80, 11, 5), kRed);
  c.Fill(Box(m, m, 11, 80, 5), kRed);
  c.Fill(Circle(m, m, 24), kGold);
  c.Fill(Circle(m + 84, m, 18), kGold);
}

void WindHint(Canvas& c) {
  const float m = c.w() / 2.0f;
  // Three swooshes curling at their ends.
  struct Line {
    float y, len, r;
  };
  for (Line l : {Line{m + 52, 150, 26}, Line{m, 180, 32}, Line{m - 56, 120, 22}}) {
    const float x0 = m - 96, x1 = x0 + l.len;
    c.Fill(Box((x0 + x1) / 2, l.y, l.len / 2, 9, 9), kWater);
    // The ring's centre is l.r above the bar's end, so its lowest point runs on from the bar at
    // the same thickness. The box removes the half left of x1, leaving a hook that opens to the
    // left.
    Dist curl = Cut(Ring(x1, l.y + l.r, l.r, 9), Box(x1 - l.r, l.y + l.r, l.r, l.r * 2, 0));
    c.Fill(curl, kWater);
  }
}

void OarHint(Canvas& c) {
  const float m = c.w() / 2.0f;
  const float a = kPi / 4, ca = std::cos(a), sa = std::sin(a);
  // Turns a shape drawn around the origin by 45 degrees counter-clockwise and moves it to the
  // canvas middle, by rotating each sample point the opposite way. Local +x becomes up and right,
  // so the blade at 78 lands near (183, 183). Distances are unchanged, so edges stay equally
  // smooth.
  auto turned = [=](Dist d) {
    return Dist(
        [=](float x, float y) { return d((x - m) * ca + (y - m) * sa, -(x - m) * sa + (y - m) * ca); });
  };
  c.Fill(turned(Box(0, 0, 100, 9, 9)), kWood);
  c.Fill(turned(Box(78, 0, 36, 26, 18)), kGold);
  c.Fill(turned(Box(-92, 0, 18, 13, 10)), kWoodDark);
}

void PlankHint(Canvas& c) {
  const float m = c.w() / 2.0f;
  c.Fill(Box(m - 70, m - 40, 12, 70, 6), kWoodDark);
  c.Fill(Box(m + 70, m - 40, 12, 70, 6), kWoodDark);
  c.Fill(Box(m, m + 20, 104, 30, 10), kWood);
  c.Fill(Box(m - 10, m + 28, 70, 4, 2), kWoodDark);
  c.Fill(Circle(m - 70, m + 20, 7), kSteel);
  c.Fill(Circle(m + 70, m + 20, 7), kSteel);
}

void PlantHint(Canvas& c) {
  const float m = c.w() / 2.0f;
  c.Fill(Polygon({{m - 62, 100}, {m + 62, 100}, {m + 46, 20}, {m - 46, 20}}), kPot);
  c.Fill(Box(m, 104, 70, 12, 6), kPot);
  c.Fill(Box(m, 160, 7, 50, 4), kLeaf);
  c.Fill(Circle(m - 34, 170, 26), kLeaf);
  c.Fill(Circle(m + 34, 186, 26), kLeaf);
  c.Fill(Drop(m + 70, 200, 14, 26), kWater);
}

// Constructing this object before main registers the drawings. Names must be unique across all
// drawing files, or main stops before writing anything.
const RecipeList kWaterWindSprites = {
    {"FireHint", 256, 256, FireHint},   {"WaterHint", 256, 256, WaterHint},
    {"ValveHint", 256, 256, ValveHint}, {"WindHint", 256, 256, WindHint},
    {"OarHint", 256, 256, OarHint},     {"PlankHint", 256, 256, PlankHint},
    {"PlantHint", 256, 256, PlantHint},
};

}  // namespace
}  // namespace sprites

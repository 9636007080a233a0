// The pictures the boy's wish bubble shows: what he is waiting for. Drawn in colour, like the pets'
// hint pictures, on a 128-unit grid scaled to the sprite.
#include <cmath>

#include "SpriteKit.h"

namespace sprites {
namespace {

constexpr Rgba kApple{0.93f, 0.22f, 0.22f, 1};
constexpr Rgba kAppleShade{0.72f, 0.12f, 0.16f, 1};
constexpr Rgba kLeaf{0.36f, 0.76f, 0.29f, 1};
constexpr Rgba kStem{0.42f, 0.24f, 0.15f, 1};
constexpr Rgba kSockBand{0.25f, 0.66f, 0.96f, 1};
constexpr Rgba kCone{0.89f, 0.64f, 0.34f, 1};
constexpr Rgba kConeLine{0.76f, 0.5f, 0.22f, 1};
constexpr Rgba kScoop{1.0f, 0.62f, 0.78f, 1};
constexpr Rgba kScoopLight{1.0f, 0.8f, 0.89f, 1};

// m is half the canvas width and u one unit of the grid: at 176 pixels, m is 88 and u is 1.375.
// Later fills cover earlier ones, so the brighter fruit, drawn slightly offset, leaves a rim of
// the darker shade showing.
void Apple(Canvas& c) {
  const float m = c.w() / 2.0f, u = c.w() / 128.0f;
  Dist fruit = Union(Circle(m - 14 * u, m - 4 * u, 34 * u), Circle(m + 14 * u, m - 4 * u, 34 * u));
  c.Fill(Offset(fruit, 0, -3 * u), kShadow);
  c.Fill(fruit, kAppleShade);
  c.Fill(Offset(fruit, -2 * u, 2 * u), kApple);
  c.Fill(Circle(m - 22 * u, m + 10 * u, 8 * u), {1, 0.7f, 0.7f, 1});
  c.Fill(Box(m, m + 36 * u, 3.5f * u, 12 * u, 3 * u), kStem);
  c.Fill(Polygon({{m + 3 * u, m + 38 * u}, {m + 30 * u, m + 52 * u}, {m + 20 * u, m + 36 * u}}), kLeaf);
}

void Sock(Canvas& c) {
  const float m = c.w() / 2.0f, u = c.w() / 128.0f;
  Dist leg = Box(m - 8 * u, m + 14 * u, 18 * u, 34 * u, 10 * u);
  Dist foot = Box(m + 8 * u, m - 26 * u, 34 * u, 16 * u, 15 * u);
  Dist sock = Union(leg, foot);
  // Inside the sock only: the sock less what lies outside `d`.
  auto within = [&](Dist d) { return Cut(sock, Cut(sock, d)); };
  // Taking 4 units off the distance grows the outline by that much all round. Filled before the
  // white sock, it shows as a pale border.
  Dist edge = [=](float x, float y) { return sock(x, y) - 4 * u; };
  c.Fill(Offset(edge, 0, -3 * u), kShadow);
  c.Fill(edge, {0.8f, 0.84f, 0.9f, 1});
  c.Fill(sock, kWhite);
  // The bands are given 30 units where the leg has 18, so they run past its sides and need within
  // to end at the outline. The red toe and heel circles are clipped the same way.
  c.Fill(within(Box(m - 8 * u, m + 42 * u, 30 * u, 6 * u, 0)), kSockBand);
  c.Fill(within(Box(m - 8 * u, m + 26 * u, 30 * u, 4 * u, 0)), kSockBand);
  c.Fill(within(Circle(m + 44 * u, m - 26 * u, 18 * u)), kRed);
  c.Fill(within(Circle(m - 26 * u, m - 34 * u, 16 * u)), kRed);
}

// The cone is filled before the scoops. The lower scoop reaches down to 16 - 26 = -10, below the
// cone's top edge at 4, and so hides that edge in the middle.
void IceCream(Canvas& c) {
  const float m = c.w() / 2.0f, u = c.w() / 128.0f;
  Dist cone = Polygon({{m - 26 * u, m + 4 * u}, {m + 26 * u, m + 4 * u}, {m, m - 54 * u}});
  Dist scoops = Union(Circle(m, m + 16 * u, 26 * u), Circle(m, m + 40 * u, 19 * u));
  c.Fill(Offset(Union(cone, scoops), 0, -3 * u), kShadow);
  c.Fill(cone, kCone);
  for (float k : {-12.0f, 0.0f, 12.0f}) c.Fill(Box(m + k * u, m - 16 * u, 1.5f * u, 18 * u, 1 * u), kConeLine);
  c.Fill(scoops, kScoop);
  c.Fill(Circle(m - 9 * u, m + 46 * u, 6 * u), kScoopLight);
  c.Fill(Circle(m - 12 * u, m + 22 * u, 7 * u), kScoopLight);
}

// Keep both sizes equal: the painters use half the width as the vertical centre too, so on a
// canvas that is not square the picture would sit off centre.
const RecipeList kBoySprites = {
    {"BoyApple", 176, 176, Apple},
    {"BoySock", 176, 176, Sock},
    {"BoyIceCream", 176, 176, IceCream},
};

}  // namespace
}  // namespace sprites

// The lucky-skin panel's sprites: the backdrop and its rays, the ribbon, the badge the skin icon
// sits on, the video mark of the claim button, and sparkles.
#include <algorithm>
#include <cmath>

#include "SpriteKit.h"

namespace sprites {
namespace {

Dist Both(Dist a, Dist b) {
  return [a, b](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Top to bottom: a warm lilac sky fading into a soft pink floor light.
void Backdrop(Canvas& c) {
  const Rgba top{0.62f, 0.52f, 0.95f, 1}, mid{0.98f, 0.66f, 0.80f, 1}, low{1.0f, 0.86f, 0.78f, 1};
  for (int row = 0; row < c.h(); ++row) {
    const float t = 1.0f - (row + 0.5f) / c.h();  // 1 at the top
    const Rgba colour = t > 0.5f ? Mix(mid, top, (t - 0.5f) * 2) : Mix(low, mid, t * 2);
    c.Fill(Box(c.w() / 2.0f, row + 0.5f, c.w() / 2.0f + 1, 0.5f, 0), colour);
  }
}

// Twelve wedges from the centre, brightest near it.
void Rays(Canvas& c) {
  const float m = c.w() / 2.0f;
  for (int i = 0; i < 12; ++i) {
    const float a0 = i * kPi / 6, a1 = a0 + kPi / 14;
    const float far = m * 2;
    Dist wedge = Polygon({{m, m},
                          {m + far * std::cos(a0), m + far * std::sin(a0)},
                          {m + far * std::cos(a1), m + far * std::sin(a1)}});
    for (int step = 0; step < 8; ++step)
      c.Fill(Both(wedge, Circle(m, m, m - 4 - step * (m - 40) / 8)), {1, 1, 1, 0.06f});
  }
}

void Glow(Canvas& c) {
  const float m = c.w() / 2.0f;
  for (int step = 0; step < 14; ++step) c.Fill(Circle(m, m, m - 2 - step * (m - 10) / 14), {1, 1, 1, 0.07f});
}

// A ribbon banner: a wide band with folded tails behind its ends.
void Ribbon(Canvas& c) {
  const float w = static_cast<float>(c.w()), h = static_cast<float>(c.h());
  const Rgba band{1.0f, 0.36f, 0.52f, 1}, tail{0.86f, 0.22f, 0.40f, 1}, fold{0.62f, 0.12f, 0.28f, 1};
  const float top = h - 40, bottom = 90;
  // The tail's notch cuts into its outer end, so it is drawn as two convex halves.
  auto tailShape = [&](float sign) {
    const float x0 = sign < 0 ? 10 : w - 10, x1 = sign < 0 ? 190 : w - 190, xn = sign < 0 ? 70 : w - 70;
    const float t = top - 70, b = 20, mid = (t + b) / 2;
    return Union(Polygon({{x1, t}, {x0, t}, {xn, mid}, {x1, mid}}),
                 Polygon({{x1, mid}, {xn, mid}, {x0, b}, {x1, b}}));
  };
  for (float sign : {-1.0f, 1.0f}) {
    c.Fill(Offset(tailShape(sign), 0, -8), kShadow);
    c.Fill(tailShape(sign), tail);
    const float xi = sign < 0 ? 110 : w - 110;
    c.Fill(Polygon({{xi, bottom}, {xi - sign * 80, bottom}, {xi - sign * 80, bottom - 50}}), fold);
  }
  Dist main = Box(w / 2, (top + bottom) / 2, w / 2 - 110, (top - bottom) / 2, 26);
  c.Fill(Offset(main, 0, -10), kShadow);
  c.Fill(main, band);
  c.Fill(Box(w / 2, top - 22, w / 2 - 136, 7, 7), {1, 1, 1, 0.35f});
}

// A scalloped gold medal with a white face for the skin icon.
void Badge(Canvas& c) {
  const float m = c.w() / 2.0f;
  Dist scallops = Circle(m, m, m - 30);
  for (int i = 0; i < 16; ++i) {
    const float a = i * kPi / 8;
    scallops = Union(scallops, Circle(m + (m - 34) * std::cos(a), m + (m - 34) * std::sin(a), 26));
  }
  c.Fill(Offset(scallops, 0, -8), kShadow);
  c.Fill(scallops, kGoldDark);
  c.Fill(Offset(scallops, 0, 4), kGold);
  c.Fill(Circle(m, m + 2, m - 50), kGoldDark);
  c.Fill(Circle(m, m + 4, m - 58), kWhite);
  c.Fill(Ring(m, m + 4, m - 70, 3), {1.0f, 0.9f, 0.6f, 1});
}

// A film camera with a play mark: the claim-by-video sign.
void VideoMark(Canvas& c) {
  const float m = c.w() / 2.0f;
  Dist body = Box(m - 14, m, 46, 38, 14);
  Dist lens = Polygon({{m + 30, m - 8}, {m + 70, m - 34}, {m + 70, m + 34}, {m + 30, m + 8}});
  Dist play = Polygon({{m - 30, m - 20}, {m + 4, m}, {m - 30, m + 20}});
  c.Fill(Offset(Union(body, lens), 0, -5), {0, 0, 0, 0.18f});
  c.Fill(Cut(Union(body, lens), play), kWhite);
}

// A four-pointed twinkle.
void Sparkle(Canvas& c) {
  const float m = c.w() / 2.0f, r = m - 2, t = m * 0.16f;
  Dist star = Union(Polygon({{m, m + r}, {m + t, m}, {m, m - r}, {m - t, m}}),
                    Polygon({{m + r, m}, {m, m + t}, {m - r, m}, {m, m - t}}));
  c.Fill(Circle(m, m, t * 1.4f), kWhite);
  c.Fill(star, kWhite);
}

const RecipeList kLuckySprites = {
    {"LuckyBackdrop", 64, 256, Backdrop}, {"LuckyRays", 512, 512, Rays},  {"LuckyGlow", 256, 256, Glow},
    {"LuckyRibbon", 1024, 300, Ribbon},        {"LuckyBadge", 320, 320, Badge}, {"LuckyVideo", 160, 160, VideoMark},
    {"LuckySparkle", 96, 96, Sparkle},
};

}  // namespace
}  // namespace sprites

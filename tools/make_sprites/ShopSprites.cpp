// The skin shop's sprites. Shapes are white where the template tints them and coloured where the
// picture is the colour.
#include <cmath>

#include "SpriteKit.h"

namespace sprites {
namespace {

constexpr Rgba kGreen{0.24f, 0.78f, 0.45f, 1};
constexpr Rgba kGreenDark{0.13f, 0.55f, 0.30f, 1};

// A white card with a soft shadow under it, drawn at the size it is shown so its corners stay round.
void Card(Canvas& c, float radius, float lip) {
  const float w = c.w() / 2.0f, h = c.h() / 2.0f;
  c.Fill(Box(w, h - lip / 2, w - 4, h - 4 - lip / 2, radius), {0.55f, 0.55f, 0.62f, 0.55f});
  c.Fill(Box(w, h + lip / 2, w - 4, h - 4 - lip / 2, radius), kWhite);
}

// The worn skin's frame: a thick rounded outline around the whole card.
void Frame(Canvas& c) {
  const float w = c.w() / 2.0f, h = c.h() / 2.0f;
  Dist outer = Box(w, h, w - 2, h - 2, 40);
  Dist inner = Box(w, h, w - 16, h - 16, 28);
  c.Fill(Cut(outer, inner), kWhite);
}

// A round green badge with a white tick.
void Check(Canvas& c) {
  const float m = c.w() / 2.0f, s = c.w() / 128.0f;
  c.Fill(Circle(m, m - 3 * s, m - 4 * s), kGreenDark);
  c.Fill(Circle(m, m + 2 * s, m - 6 * s), kGreen);
  auto bar = [&](float x0, float y0, float x1, float y1) {
    const float dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
    return [=](float x, float y) {
      const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / (len * len), 0.0f, 1.0f);
      const float px = x0 + t * dx - x, py = y0 + t * dy - y;
      return std::sqrt(px * px + py * py) - 10 * s;
    };
  };
  c.Fill(Union(bar(36 * s, 66 * s, 56 * s, 44 * s), bar(56 * s, 44 * s, 94 * s, 86 * s)), kWhite);
}

// A video camera: body and the lens funnel, with a play mark on the body.
void Video(Canvas& c) {
  const float m = c.w() / 2.0f;
  c.Fill(Box(m - 18, m, 62, 46, 16), kWhite);
  c.Fill(Polygon({{m + 40, m - 8}, {m + 100, m - 40}, {m + 100, m + 40}, {m + 40, m + 8}}), kWhite);
  c.Fill(Polygon({{m - 38, m - 24}, {m + 10, m}, {m - 38, m + 24}}), {0.93f, 0.35f, 0.55f, 1});
}

// A white pill for a badge's background.
void Badge(Canvas& c) {
  const float w = c.w() / 2.0f, h = c.h() / 2.0f;
  c.Fill(Box(w, h - 3, w - 2, h - 5, h - 5), {0, 0, 0, 0.25f});
  c.Fill(Box(w, h + 2, w - 2, h - 5, h - 5), kWhite);
}

// A cross of two rounded bars.
void Close(Canvas& c) {
  const float m = c.w() / 2.0f;
  for (float sign : {1.0f, -1.0f}) {
    Dist bar = [=](float x, float y) {
      const float u = ((x - m) + sign * (y - m)) * 0.70710678f, v = (-(x - m) * sign + (y - m)) * 0.70710678f;
      return Box(0, 0, 66, 17, 17)(u, v);
    };
    c.Fill(bar, kWhite);
  }
}

// A top hat with a red minus badge: take the worn hat off.
void TakeOff(Canvas& c) {
  const float m = c.w() / 2.0f;
  c.Fill(Box(m - 14, m - 56, 100, 18, 16), kWhite);
  c.Fill(Box(m - 14, m + 8, 64, 62, 12), kWhite);
  c.Fill(Box(m - 14, m - 30, 64, 12, 0), {0.93f, 0.35f, 0.55f, 1});
  c.Fill(Circle(m + 66, m + 66, 46), kWhite);
  c.Fill(Circle(m + 66, m + 66, 37), kRed);
  c.Fill(Box(m + 66, m + 66, 22, 7, 4), kWhite);
}

// A banner with folded ends behind the title.
void Ribbon(Canvas& c) {
  const float w = c.w(), h = c.h();
  const float fold = 60, drop = 26;
  Rgba back{0.72f, 0.72f, 0.78f, 1};
  c.Fill(Polygon({{0, drop},
                  {fold * 1.6f, drop},
                  {fold * 1.6f, h - drop - 10},
                  {0, h - drop - 10},
                  {fold * 0.6f, (h - 10) / 2}}),
         back);
  c.Fill(Polygon({{w, drop},
                  {w - fold * 1.6f, drop},
                  {w - fold * 1.6f, h - drop - 10},
                  {w, h - drop - 10},
                  {w - fold * 0.6f, (h - 10) / 2}}),
         back);
  c.Fill(Box(w / 2, h / 2 + 8, w / 2 - fold, h / 2 - 18, 22), {0.55f, 0.55f, 0.62f, 0.6f});
  c.Fill(Box(w / 2, h / 2 + 14, w / 2 - fold, h / 2 - 18, 22), kWhite);
}

const RecipeList kShopSprites = {
    {"ShopSheet", 540, 620, [](Canvas& c) { Card(c, 56, 0); }},
    {"ShopCard", 300, 330, [](Canvas& c) { Card(c, 40, 10); }},
    {"ShopFrame", 300, 330, Frame},
    {"ShopCheck", 128, 128, Check},
    {"ShopVideo", 256, 256, Video},
    {"ShopBadge", 256, 96, Badge},
    {"ShopClose", 256, 256, Close},
    {"ShopTakeOff", 256, 256, TakeOff},
    {"ShopRibbon", 900, 200, Ribbon},
    {"ShopNotice", 800, 200, [](Canvas& c) { Card(c, 60, 10); }},
};

}  // namespace
}  // namespace sprites

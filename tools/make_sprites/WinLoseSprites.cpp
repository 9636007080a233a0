// The win and lose panels' sprites: the banner, the sunburst, stars, the multiplier dial and its
// needle, the video mark, the lucky gift, the confetti piece and the two sad faces. Shapes are
// white where the template tints them and coloured where the picture is the colour.
#include <cmath>

#include "SpriteKit.h"

namespace sprites {
namespace {

Dist Both(Dist a, Dist b) {
  return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

// The wedge between two directions (degrees clockwise from up) seen from (cx, cy).
Dist Wedge(float cx, float cy, float from, float to) {
  const float mid = (from + to) * 0.5f * kPi / 180, half = (to - from) * 0.5f * kPi / 180;
  return [=](float x, float y) {
    const float dx = x - cx, dy = y - cy;
    const float a = std::atan2(dx, dy) - mid;  // clockwise from up, relative to the middle
    const float off = std::abs(std::remainder(a, 2 * kPi)) - half;
    return off * std::hypot(dx, dy);
  };
}

// A star of `points` points around (cx, cy).
Dist Star(float cx, float cy, float outer, float inner, int points = 5) {
  std::vector<std::pair<float, float>> core;
  Dist star = [](float, float) { return 1e9f; };
  for (int i = 0; i < points; ++i) {
    const float a = i * 2 * kPi / points, b = a + kPi / points, c = a - kPi / points;
    const std::pair<float, float> tip{cx + outer * std::sin(a), cy + outer * std::cos(a)};
    const std::pair<float, float> left{cx + inner * std::sin(c), cy + inner * std::cos(c)};
    const std::pair<float, float> right{cx + inner * std::sin(b), cy + inner * std::cos(b)};
    star = Union(star, Polygon({tip, right, {cx, cy}, left}));
    core.push_back(right);
  }
  return Union(star, Polygon(core));
}

// A ribbon banner: the band in front, a notched tail behind each end, folding under it; white and
// greys for tinting.
void Ribbon(Canvas& c) {
  const float w = c.w();
  const Rgba fold{0.58f, 0.58f, 0.64f, 1}, tail{0.8f, 0.8f, 0.85f, 1};
  for (int side : {-1, 1}) {
    const float x0 = side < 0 ? 8 : w - 8, x1 = side < 0 ? 210 : w - 210;
    Dist end = Polygon({{x0, 150}, {x1, 150}, {x1, 26}, {x0, 26}});
    Dist notch = Polygon({{x0 - side * 4, 156}, {x0 + side * 64, 88}, {x0 - side * 4, 20}});
    c.Fill(Offset(Cut(end, notch), 0, -6), kShadow);
    c.Fill(Cut(end, notch), tail);
    const float bx = side < 0 ? 120 : w - 120;
    c.Fill(Polygon({{bx, 72}, {x1, 72}, {x1, 26}}), fold);
  }
  c.Fill(Offset(Box(w / 2, 150, w / 2 - 120, 80, 26), 0, -8), kShadow);
  c.Fill(Box(w / 2, 150, w / 2 - 120, 80, 26), kWhite);
  c.Fill(Box(w / 2, 92, w / 2 - 146, 8, 8), {0.86f, 0.86f, 0.9f, 1});
  c.Fill(Box(w / 2, 212, w / 2 - 146, 6, 6), {1, 1, 1, 0.6f});
}

// Rays of light from the middle, soft towards the edge.
void Rays(Canvas& c) {
  const float m = c.w() / 2.0f;
  for (int i = 0; i < 12; ++i) {
    const float a = i * 30.0f;
    Dist ray = Both(Wedge(m, m, a - 7, a + 7), Circle(m, m, m - 4));
    c.Fill(ray, {1, 1, 1, 0.35f});
  }
  for (int i = 0; i < 5; ++i) c.Fill(Circle(m, m, m * (0.2f + 0.12f * i)), {1, 1, 1, 0.09f});
}

void StarSprite(Canvas& c) {
  const float m = c.w() / 2.0f;
  c.Fill(Offset(Star(m, m, m - 10, m * 0.45f), 0, -8), kShadow);
  c.Fill(Star(m, m, m - 10, m * 0.45f), kGoldDark);
  c.Fill(Star(m, m + 4, m - 26, m * 0.36f), kGold);
  c.Fill(Circle(m - 24, m + 36, 14), {1, 1, 1, 0.6f});
}

// The multiplier dial: a half ring of zones from 50 degrees left of upright to 50 right, each
// zone as wide as the pointer's zone for its multiple (x5 within 10 degrees, x4 within 21, x3
// within 33, x2 beyond). The dial's centre is the bottom middle of the picture.
void Dial(Canvas& c) {
  const float cx = c.w() / 2.0f, cy = 40, outer = c.w() / 2.0f - 12, inner = outer - 120;
  const Rgba zone[4] = {
      {0.98f, 0.33f, 0.42f, 1}, {1.0f, 0.6f, 0.2f, 1}, {1.0f, 0.84f, 0.22f, 1}, {0.36f, 0.8f, 0.45f, 1}};
  const float edges[5] = {0, 10, 21, 33, 55};
  Dist band = Both(Circle(cx, cy, outer), [=](float x, float y) { return -Circle(cx, cy, inner)(x, y); });
  Dist back = Both(
      Both(Circle(cx, cy, outer + 10), [=](float x, float y) { return -Circle(cx, cy, inner - 10)(x, y); }),
      Wedge(cx, cy, -57, 57));
  c.Fill(Offset(back, 0, -6), kShadow);
  c.Fill(back, kWhite);
  for (int z = 0; z < 4; ++z)
    for (int side : {-1, 1}) {
      const float a = edges[z] * side, b = edges[z + 1] * side;
      c.Fill(Both(band, Wedge(cx, cy, std::min(a, b) + 0.6f, std::max(a, b) - 0.6f)), zone[z]);
    }
}

// The pointer: a tapered needle over a round hub; the hub's centre is 40 px above the bottom.
void Needle(Canvas& c) {
  const float m = c.w() / 2.0f, hub = 40;
  Dist needle = Union(Polygon({{m - 20, hub}, {m + 20, hub}, {m + 5, c.h() - 10.0f}, {m - 5, c.h() - 10.0f}}),
                      Circle(m, hub, 34));
  c.Fill(Offset(needle, 4, -4), kShadow);
  c.Fill(needle, kInk);
  c.Fill(Circle(m, hub, 16), kGold);
}

// The rewarded-video mark: a film camera, white with a red play sign.
void Video(Canvas& c) {
  const float m = c.w() / 2.0f;
  c.Fill(Box(m - 10, m, 42, 32, 12), kWhite);
  c.Fill(Polygon({{m + 28, m}, {m + 58, m + 26}, {m + 58, m - 26}}), kWhite);
  c.Fill(Polygon({{m - 22, m + 16}, {m - 22, m - 16}, {m + 6, m}}), kRed);
}

void Arrow(Canvas& c) {
  const float m = c.w() / 2.0f;
  c.Fill(Union(Box(m - 24, m, 56, 20, 10), Polygon({{m + 8, m + 62}, {m + 80, m}, {m + 8, m - 62}})), kWhite);
}

void Home(Canvas& c) {
  const float m = c.w() / 2.0f;
  c.Fill(Polygon({{m - 86, m + 6}, {m, m + 86}, {m + 86, m + 6}}), kWhite);
  c.Fill(Cut(Box(m, m - 40, 60, 56, 10), Box(m, m - 60, 20, 36, 6)), kWhite);
}

// The lucky-skin gift: a box with a ribbon and a bow, in colour (the shade draws its silhouette).
void Gift(Canvas& c) {
  const float m = c.w() / 2.0f;
  const Rgba box{0.64f, 0.42f, 0.96f, 1}, boxDark{0.5f, 0.3f, 0.82f, 1}, ribbon{1.0f, 0.78f, 0.2f, 1};
  c.Fill(Box(m, 86, 86, 70, 14), boxDark);
  c.Fill(Box(m, 92, 80, 64, 12), box);
  c.Fill(Box(m, 168, 100, 26, 12), box);
  c.Fill(Box(m, 86, 22, 70, 4), ribbon);
  c.Fill(Box(m, 168, 22, 26, 4), ribbon);
  // The bow: two loops and a knot.
  c.Fill(Polygon({{m, 196}, {m - 74, 244}, {m - 84, 204}}), ribbon);
  c.Fill(Polygon({{m, 196}, {m + 74, 244}, {m + 84, 204}}), ribbon);
  c.Fill(Circle(m, 198, 20), {0.9f, 0.6f, 0.1f, 1});
  c.Fill(Circle(m - 50, 130, 10), {1, 1, 1, 0.5f});
}

// One piece of confetti, tinted by the particle's colour.
void Confetti(Canvas& c) {
  const float m = c.w() / 2.0f;
  c.Fill(Box(m, m, 26, 14, 4), kWhite);
}

// A round pet face: the cat's ears are pointed, the dog's hang down; both look sad, with a tear.
void SadFace(Canvas& c, bool dog) {
  const float m = c.w() / 2.0f;
  const Rgba fur = dog ? Rgba{0.86f, 0.62f, 0.38f, 1} : Rgba{1.0f, 0.7f, 0.36f, 1};
  const Rgba dark = dog ? Rgba{0.55f, 0.34f, 0.2f, 1} : Rgba{0.86f, 0.5f, 0.2f, 1};
  if (dog) {
    c.Fill(Box(m - 92, m + 20, 30, 64, 28), dark);
    c.Fill(Box(m + 92, m + 20, 30, 64, 28), dark);
  } else {
    c.Fill(Polygon({{m - 100, m + 40}, {m - 86, m + 118}, {m - 30, m + 86}}), fur);
    c.Fill(Polygon({{m + 100, m + 40}, {m + 86, m + 118}, {m + 30, m + 86}}), fur);
  }
  c.Fill(Offset(Circle(m, m - 4, 92), 0, -6), kShadow);
  c.Fill(Circle(m, m - 4, 92), fur);
  if (dog) {
    c.Fill(Box(m - 90, m + 26, 24, 56, 22), dark);
    c.Fill(Box(m + 90, m + 26, 24, 56, 22), dark);
  }
  c.Fill(Box(m, m - 40, 46, 32, 30), {1, 0.92f, 0.84f, 1});
  // Sad eyes: dots under slanted brows.
  for (int side : {-1, 1}) {
    c.Fill(Circle(m + side * 36, m + 16, 11), kInk);
    c.Fill(Polygon({{m + side * 18, m + 46},
                    {m + side * 54, m + 36},
                    {m + side * 54, m + 28},
                    {m + side * 18, m + 38}}),
           kInk);
  }
  c.Fill(Box(m, m - 22, 10, 8, 6), dog ? kInk : Rgba{0.95f, 0.45f, 0.55f, 1});
  // The mouth turns down.
  c.Fill(Both(Ring(m, m - 86, 26, 5), [=](float, float y) { return (m - 72) - y; }), kInk);
  // The tear.
  c.Fill(Union(Circle(m - 40, m - 14, 10), Polygon({{m - 49, m - 10}, {m - 31, m - 10}, {m - 40, m + 8}})),
         {0.45f, 0.75f, 1.0f, 1});
}

// A white card with a grey lip, for tinting: the panels' backing.
void Card(Canvas& c) {
  const float w = c.w() / 2.0f, h = c.h() / 2.0f;
  c.Fill(Box(w, h - 8, w - 8, h - 16, 60), {0, 0, 0, 0.25f});
  c.Fill(Box(w, h + 4, w - 8, h - 14, 60), kWhite);
}

const RecipeList kWinLoseSprites = {
    {"WinRibbon", 1024, 256, Ribbon},
    {"Rays", 512, 512, Rays},
    {"Star", 256, 256, StarSprite},
    {"Dial", 640, 360, Dial},
    {"Needle", 80, 320, Needle},
    {"Video", 128, 128, Video},
    {"Arrow", 256, 256, Arrow},
    {"Home", 256, 256, Home},
    {"Gift", 256, 256, Gift},
    {"Confetti", 64, 64, Confetti},
    {"SadCat", 256, 256, [](Canvas& c) { SadFace(c, false); }},
    {"SadDog", 256, 256, [](Canvas& c) { SadFace(c, true); }},
    {"Card", 512, 640, Card},
};

}  // namespace
}  // namespace sprites

// The sprites of the settings, two-hand guide and debug panels. Plates and cards are white for
// the template to tint; the switch badges carry their own colours, on green and off grey.
#include <cmath>

#include "SpriteKit.h"

namespace sprites {
namespace {

constexpr Rgba kGreen{0.24f, 0.78f, 0.45f, 1};
constexpr Rgba kGreenDark{0.13f, 0.58f, 0.31f, 1};
constexpr Rgba kGrey{0.66f, 0.67f, 0.72f, 1};
constexpr Rgba kGreyDark{0.49f, 0.5f, 0.56f, 1};
constexpr Rgba kRedDark{0.7f, 0.13f, 0.16f, 1};

// A stroke from a to b with round ends.
Dist Segment(float ax, float ay, float bx, float by, float half) {
  return [=](float x, float y) {
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(x - ax - t * dx, y - ay - t * dy) - half;
  };
}

// The part of a ring facing right, within `spread` radians of the horizontal.
Dist RightArc(float cx, float cy, float r, float half, float spread) {
  Dist ring = Ring(cx, cy, r, half);
  return [=](float x, float y) {
    const float a = std::atan2(y - cy, x - cx);
    const float outside = (std::abs(a) - spread) * r;
    return std::max(ring(x, y), outside);
  };
}

// A round badge with a darker lip under it.
void Badge(Canvas& c, Rgba face, Rgba lip) {
  const float m = c.w() / 2.0f;
  c.Fill(Circle(m, m - 8, m - 8), kShadow);
  c.Fill(Circle(m, m - 5, m - 10), lip);
  c.Fill(Circle(m, m + 3, m - 12), face);
  c.Fill(Ring(m, m + 3, m - 30, 3), {1, 1, 1, 0.35f});
}

// A cross of two strokes, white edged, in `colour`.
void Cross(Canvas& c, float cx, float cy, float r, float half, Rgba colour) {
  Dist cross =
      Union(Segment(cx - r, cy - r, cx + r, cy + r, half), Segment(cx - r, cy + r, cx + r, cy - r, half));
  c.Fill([=](float x, float y) { return cross(x, y) - 6; }, kWhite);
  c.Fill(cross, colour);
}

// A stroke across the whole badge: the switch is off.
void Slash(Canvas& c) {
  const float m = c.w() / 2.0f;
  Dist slash = Segment(m - 68, m + 71, m + 68, m - 65, 11);
  c.Fill([=](float x, float y) { return slash(x, y) - 7; }, kWhite);
  c.Fill(slash, kRed);
}

void Speaker(Canvas& c, float dx) {
  const float m = c.w() / 2.0f + dx, y = c.h() / 2.0f + 3;
  c.Fill(Box(m - 42, y, 20, 24, 6), kWhite);
  c.Fill(Polygon({{m - 34, y + 22}, {m + 8, y + 58}, {m + 8, y - 58}, {m - 34, y - 22}}), kWhite);
}

void SoundOn(Canvas& c) {
  Badge(c, kGreen, kGreenDark);
  Speaker(c, -16);
  const float m = c.w() / 2.0f - 16, y = c.h() / 2.0f + 3;
  c.Fill(RightArc(m + 8, y, 36, 8, 0.8f), kWhite);
  c.Fill(RightArc(m + 8, y, 66, 8, 0.8f), kWhite);
}

void SoundOff(Canvas& c) {
  Badge(c, kGrey, kGreyDark);
  Speaker(c, -20);
  const float m = c.w() / 2.0f, y = c.h() / 2.0f + 3;
  Cross(c, m + 44, y, 20, 9, kRed);
}

// A phone with its screen, and shake marks either side when `marks`.
void Phone(Canvas& c, bool marks) {
  const float m = c.w() / 2.0f, y = c.h() / 2.0f + 3;
  c.Fill(Cut(Box(m, y, 34, 58, 12), Box(m, y + 4, 22, 40, 4)), kWhite);
  c.Fill(Circle(m, y - 48, 5), kWhite);
  if (!marks) return;
  for (float side : {-1.0f, 1.0f}) {
    const float x = m + side * 54;
    c.Fill(Union(Segment(x, y + 36, x + side * 12, y + 16, 6),
                 Union(Segment(x + side * 12, y + 16, x, y - 4, 6),
                       Segment(x, y - 4, x + side * 12, y - 24, 6))),
           kWhite);
    const float x2 = m + side * 78;
    c.Fill(Segment(x2, y + 22, x2, y - 10, 6), kWhite);
  }
}

void VibrateOn(Canvas& c) {
  Badge(c, kGreen, kGreenDark);
  Phone(c, true);
}

void VibrateOff(Canvas& c) {
  Badge(c, kGrey, kGreyDark);
  Phone(c, false);
  Slash(c);
}

void Shield(Canvas& c) {
  const float m = c.w() / 2.0f;
  Dist shield = Union(Box(m, m + 40, 74, 52, 18), Polygon({{m - 74, m + 20}, {m + 74, m + 20}, {m, m - 98}}));
  Dist tick = Union(Segment(m - 34, m + 8, m - 8, m - 18, 11), Segment(m - 8, m - 18, m + 38, m + 40, 11));
  c.Fill(Cut(shield, tick), kWhite);
}

void Close(Canvas& c) {
  const float m = c.w() / 2.0f;
  c.Fill(Circle(m, m - 5, m - 4), kShadow);
  c.Fill(Circle(m, m - 3, m - 6), kRedDark);
  c.Fill(Circle(m, m + 2, m - 8), kRed);
  c.Fill(Union(Segment(m - 22, m + 24, m + 22, m - 20, 8), Segment(m - 22, m - 20, m + 22, m + 24, 8)),
         kWhite);
}

// A banner for a panel's title, its ends folded back (darker) behind it.
void Ribbon(Canvas& c) {
  const float w = c.w(), h = c.h(), y = h / 2.0f;
  const Rgba back{0.74f, 0.74f, 0.78f, 1};
  for (float side : {-1.0f, 1.0f}) {
    const float x0 = side < 0 ? 8 : w - 8, x1 = side < 0 ? 110 : w - 110;
    Dist tail = Cut(Polygon({{x0, y + 22}, {x1, y + 22}, {x1, y - 58}, {x0, y - 58}}),
                    Polygon({{x0 + side * 2, y + 30}, {x0 - side * 40, y - 18}, {x0 + side * 2, y - 66}}));
    c.Fill(tail, back);
  }
  c.Fill(Box(w / 2, y - 4, w / 2 - 70, h / 2 - 22, 18), kShadow);
  c.Fill(Box(w / 2, y + 6, w / 2 - 70, h / 2 - 24, 18), kWhite);
}

// A card: a white face on a soft shadow, for tinting.
void Card(Canvas& c) {
  const float w = c.w() / 2.0f, h = c.h() / 2.0f;
  c.Fill(Box(w, h - 8, w - 8, h - 16, 56), kShadow);
  c.Fill(Box(w, h - 4, w - 10, h - 16, 54), {0.8f, 0.8f, 0.84f, 1});
  c.Fill(Box(w, h + 4, w - 10, h - 16, 54), kWhite);
}

// A wide button face with a darker lip, for tinting.
void LongButton(Canvas& c) {
  const float w = c.w() / 2.0f, h = c.h() / 2.0f;
  c.Fill(Box(w, h - 6, w - 6, h - 12, 48), {0.72f, 0.72f, 0.76f, 1});
  c.Fill(Box(w, h + 4, w - 6, h - 14, 48), kWhite);
}

void Plus(Canvas& c) {
  const float m = c.w() / 2.0f;
  c.Fill(Union(Box(m, m, 44, 13, 8), Box(m, m, 13, 44, 8)), kWhite);
}

void Minus(Canvas& c) {
  const float m = c.w() / 2.0f;
  c.Fill(Box(m, m, 44, 13, 8), kWhite);
}

void CheckBox(Canvas& c) {
  const float m = c.w() / 2.0f;
  c.Fill(Box(m, m - 5, m - 6, m - 10, 22), {0.72f, 0.72f, 0.76f, 1});
  c.Fill(Box(m, m + 3, m - 6, m - 10, 22), kWhite);
  c.Fill(Box(m, m + 3, m - 18, m - 22, 14), {0.9f, 0.9f, 0.93f, 1});
}

void Check(Canvas& c) {
  const float m = c.w() / 2.0f;
  Dist tick = Union(Segment(m - 34, m + 4, m - 10, m - 22, 12), Segment(m - 10, m - 22, m + 38, m + 34, 12));
  c.Fill(tick, kGreen);
}

void Trash(Canvas& c) {
  const float m = c.w() / 2.0f;
  c.Fill(Polygon({{m - 36, m + 30}, {m + 36, m + 30}, {m + 28, m - 48}, {m - 28, m - 48}}), kWhite);
  c.Fill(Box(m, m + 40, 46, 7, 4), kWhite);
  c.Fill(Box(m, m + 52, 14, 8, 4), kWhite);
  for (float dx : {-14.0f, 0.0f, 14.0f}) c.Fill(Box(m + dx, m - 8, 3, 26, 3), {0.7f, 0.7f, 0.74f, 1});
}

// A hand pointing up, its fingertip near the top; `mirror` gives the other hand.
void GuideHand(Canvas& c, bool mirror) {
  const float W = static_cast<float>(c.w());
  auto at = [=](float x) { return mirror ? W - x : x; };
  auto shape = [=](float grow) {
    Dist palm = Box(at(128), 92, 60 + grow, 56 + grow, 34 + grow);
    Dist finger = Box(at(118), 174, 19 + grow, 62 + grow, 19 + grow);
    Dist thumb = Segment(at(66), 120, at(40), 150, 17 + grow);
    Dist cuff = Box(at(130), 26, 54 + grow, 22 + grow, 8 + grow);
    return Union(Union(palm, finger), Union(thumb, cuff));
  };
  c.Fill(Offset(shape(10), 0, -6), kShadow);
  c.Fill(shape(10), kInk);
  c.Fill(shape(0), kWhite);
  c.Fill(Box(at(130), 26, 54, 22, 8), {0.55f, 0.75f, 1.0f, 1});
  for (int i = 0; i < 3; ++i) c.Fill(Box(at(144 + i * 24.0f), 132, 3, 15, 3), {0.75f, 0.75f, 0.8f, 1});
}

// Where a finger presses: a dot in two soft rings.
void TouchRing(Canvas& c) {
  const float m = c.w() / 2.0f;
  c.Fill(Circle(m, m, m - 4), {1, 1, 1, 0.16f});
  c.Fill(Ring(m, m, m - 20, 7), {1, 1, 1, 0.7f});
  c.Fill(Ring(m, m, m * 0.55f, 6), {1, 1, 1, 0.55f});
  c.Fill(Circle(m, m, m * 0.22f), {1, 1, 1, 0.9f});
}

const RecipeList kSettingSprites = {
    {"SoundOn", 256, 256, SoundOn},
    {"SoundOff", 256, 256, SoundOff},
    {"VibrateOn", 256, 256, VibrateOn},
    {"VibrateOff", 256, 256, VibrateOff},
    {"Privacy", 256, 256, Shield},
    {"Close", 128, 128, Close},
    {"SettingRibbon", 640, 180, Ribbon},
    {"SettingCard", 880, 780, Card},
    {"DebugCard", 960, 1640, Card},
    {"LongButton", 820, 160, LongButton},
    {"Plus", 128, 128, Plus},
    {"Minus", 128, 128, Minus},
    {"CheckBox", 128, 128, CheckBox},
    {"Check", 128, 128, Check},
    {"Trash", 128, 128, Trash},
    {"GuideHandLeft", 256, 256, [](Canvas& c) { GuideHand(c, true); }},
    {"GuideHandRight", 256, 256, [](Canvas& c) { GuideHand(c, false); }},
    {"TouchRing", 256, 256, TouchRing},
};

}  // namespace
}  // namespace sprites

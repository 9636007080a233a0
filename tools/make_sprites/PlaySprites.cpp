// The in-game panel's sprites. Shapes are white where the template tints them and coloured where
// the picture is the colour.
#include <cmath>

#include "SpriteKit.h"

namespace sprites {
namespace {

// A white button face with a darker lip under it, for tinting.
void Button(Canvas& c, float radius) {
  const float w = c.w() / 2.0f, h = c.h() / 2.0f;
  // The lip spans y from 6 to 2h - 18 and the face from 18 to 2h - 10, so drawing the face second
  // leaves 12 units of lip showing at the bottom.
  c.Fill(Box(w, h - 6, w - 6, h - 12, radius), {0.72f, 0.72f, 0.76f, 1});
  c.Fill(Box(w, h + 4, w - 6, h - 14, radius), kWhite);
}

void Replay(Canvas& c) {
  const float m = c.w() / 2.0f;
  // The triangle cuts the ring open between about 18 and 53 degrees. Its far side, at m + 120,
  // lies past the ring's outer edge of 87, so the gap goes right through.
  Dist arc = Cut(Ring(m, m, 70, 17), Polygon({{m, m}, {m + 120, m + 40}, {m + 120, m + 160}}));
  c.Fill(arc, kWhite);
  c.Fill(Polygon({{m + 40, m + 96}, {m + 118, m + 70}, {m + 96, m + 148}}), kWhite);
}

void Skip(Canvas& c) {
  const float m = c.w() / 2.0f;
  c.Fill(Polygon({{m - 80, m - 60}, {m, m}, {m - 80, m + 60}}), kWhite);
  // Starts 10 units left of the first triangle's tip, so the two join into one shape.
  c.Fill(Polygon({{m - 10, m - 60}, {m + 70, m}, {m - 10, m + 60}}), kWhite);
  c.Fill(Box(m + 82, m, 12, 60, 6), kWhite);
}

void Gear(Canvas& c) {
  const float m = c.w() / 2.0f;
  Dist gear = Circle(m, m, 62);
  for (int i = 0; i < 8; ++i) {
    const float a = i * kPi / 4;
    const float ca = std::cos(a), sa = std::sin(a);
    // Turns the point into the tooth's own axes, u outward and v across. The box covers u from 54
    // to 90, so its foot sinks into the body of radius 62. Capture by value matters, since ca and
    // sa are gone when Fill calls this.
    Dist tooth = [=](float x, float y) {
      const float u = (x - m) * ca + (y - m) * sa, v = -(x - m) * sa + (y - m) * ca;
      return Box(0, 0, 18, 18, 5)(u - 72, v);
    };
    gear = Union(gear, tooth);
  }
  c.Fill(Cut(gear, Circle(m, m, 26)), kWhite);
}

void Shop(Canvas& c) {
  const float m = c.w() / 2.0f;
  // A T-shirt: body and two sleeves, a scooped neck.
  Dist body = Box(m, m - 12, 52, 70, 10);
  Dist sleeves = Union(Polygon({{m - 50, m + 58}, {m - 110, m + 20}, {m - 84, m - 16}, {m - 50, m + 8}}),
                       Polygon({{m + 50, m + 58}, {m + 50, m + 8}, {m + 84, m - 16}, {m + 110, m + 20}}));
  // The neck is cut last so that it goes through both the body and the shoulder strip, down to m +
  // 40.
  Dist shirt = Cut(Union(body, Union(sleeves, Box(m, m + 54, 60, 6, 4))), Circle(m, m + 66, 26));
  c.Fill(shirt, kWhite);
}

void Coin(Canvas& c) {
  const float m = c.w() / 2.0f, r = m - 6;
  c.Fill(Circle(m, m - 5, r), kGoldDark);
  c.Fill(Circle(m, m + 2, r - 2), kGold);
  c.Fill(Ring(m, m + 2, r * 0.7f, r * 0.06f), kGoldDark);
  c.Fill(Box(m, m + 2, r * 0.11f, r * 0.38f, r * 0.08f), kGoldDark);
}

void Pill(Canvas& c) {
  const float w = c.w() / 2.0f, h = c.h() / 2.0f;
  // A corner radius equal to the half height makes the ends half circles.
  c.Fill(Box(w, h, w - 4, h - 4, h - 4), {0, 0, 0, 0.35f});
}

void Bubble(Canvas& c) {
  const float m = c.w() / 2.0f;
  Dist shape = Union(Box(m, m + 22, m - 10, m - 36, 60), Polygon({{m - 34, 50}, {m + 34, 50}, {m, 8}}));
  c.Fill(Offset(shape, 0, -6), kShadow);
  c.Fill(shape, kWhite);
}

void StickBase(Canvas& c) {
  const float m = c.w() / 2.0f;
  c.Fill(Circle(m, m, m - 4), {1, 1, 1, 0.18f});
  // The ring's outer edge is m - 6, just inside the disc's m - 4.
  c.Fill(Ring(m, m, m - 14, 8), {1, 1, 1, 0.75f});
}

void Knob(Canvas& c) {
  const float m = c.w() / 2.0f;
  c.Fill(Circle(m, m - 5, m - 8), kShadow);
  c.Fill(Circle(m, m + 2, m - 10), kWhite);
  c.Fill(Circle(m, m + 2, m - 36), {0.9f, 0.9f, 0.94f, 1});
}

void Hand(Canvas& c) {
  // A pointing hand: palm, the index finger up, the thumb to the side, in white with an ink edge.
  auto shape = [](float grow) {
    Dist palm = Box(128, 86, 62 + grow, 58 + grow, 34 + grow);
    Dist finger = Box(112, 170, 20 + grow, 62 + grow, 20 + grow);
    Dist thumb = Box(58, 112, 34 + grow, 17 + grow, 17 + grow);
    return Union(palm, Union(finger, thumb));
  };
  c.Fill(shape(10), kInk);
  c.Fill(shape(0), kWhite);
  for (int i = 0; i < 3; ++i) c.Fill(Box(138 + i * 26.0f, 128, 3, 16, 3), {0.75f, 0.75f, 0.8f, 1});
}

void BitIt(Canvas& c) {
  // An open mouth with two fangs: the bite-it picture.
  const float m = c.w() / 2.0f;
  Dist mouth = Box(m, m, 92, 62, 60);
  c.Fill(mouth, kRed);
  c.Fill(Box(m, m - 20, 64, 26, 24), {0.55f, 0.08f, 0.14f, 1});
  // The fangs come after the throat because their tips at m reach 6 units into it.
  c.Fill(Polygon({{m - 56, m + 44}, {m - 24, m + 44}, {m - 40, m}}), kWhite);
  c.Fill(Polygon({{m + 24, m + 44}, {m + 56, m + 44}, {m + 40, m}}), kWhite);
}

void Mark(Canvas& c) {
  const float m = c.w() / 2.0f;
  c.Fill(Circle(m, m, m - 2), kWhite);
  // Leaves the white disc showing as a rim 8 units wide.
  c.Fill(Circle(m, m, m - 10), kRed);
  c.Fill(Box(m, m + 12, 8, 22, 6), kWhite);
  c.Fill(Circle(m, m - 24, 8), kWhite);
}

// Only Button and Pill read the height. The painters that measure both axes from m need a square
// picture.
const RecipeList kPlaySprites = {
      {"Button", 256, 256, [](Canvas& c) { Button(c, 64); }},
      {"WideButton", 512, 192, [](Canvas& c) { Button(c, 80); }},
      {"Replay", 256, 256, Replay},
      {"Skip", 256, 256, Skip},
      {"Settings", 256, 256, Gear},
      {"Shop", 256, 256, Shop},
      {"Coin", 128, 128, Coin},
      {"Pill", 512, 144, Pill},
      {"Bubble", 256, 256, Bubble},
      {"StickBase", 320, 320, StickBase},
      {"Knob", 160, 160, Knob},
      {"Hand", 256, 256, Hand},
      {"BitIt", 256, 256, BitIt},
      {"Mark", 80, 80, Mark},

};

}  // namespace
}  // namespace sprites

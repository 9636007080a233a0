// Draws the in-game panel's sprites as anti-aliased shapes (signed distances, one coverage sample
// per pixel smoothed over a pixel) and writes them as PNGs. Shapes are white where the template
// tints them and coloured where the picture is the colour.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265f;

struct Rgba {
  float r, g, b, a;
};

class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w * h), Rgba{1, 1, 1, 0}) {}

  // Paints `colour` where dist(x, y) < 0 (y up, pixel centres), over what is there.
  void Fill(const std::function<float(float, float)>& dist, Rgba colour) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        const float d = dist(x + 0.5f, h_ - y - 0.5f);
        const float cover = std::clamp(0.5f - d, 0.0f, 1.0f) * colour.a;
        if (cover <= 0) continue;
        Rgba& p = px_[static_cast<size_t>(y * w_ + x)];
        const float a = cover + p.a * (1 - cover);
        auto mix = [&](float src, float dst) { return (src * cover + dst * p.a * (1 - cover)) / a; };
        p = {mix(colour.r, p.r), mix(colour.g, p.g), mix(colour.b, p.b), a};
      }
  }

  bool Write(const std::string& file) const {
    std::vector<unsigned char> bytes;
    bytes.reserve(px_.size() * 4);
    for (const Rgba& p : px_)
      for (float c : {p.r, p.g, p.b, p.a}) bytes.push_back(static_cast<unsigned char>(std::lround(c * 255)));
    return stbi_write_png(file.c_str(), w_, h_, 4, bytes.data(), w_ * 4) != 0;
  }

  int w() const { return w_; }
  int h() const { return h_; }

 private:
  int w_, h_;
  std::vector<Rgba> px_;
};

using Dist = std::function<float(float, float)>;

Dist Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}
Dist Box(float cx, float cy, float hw, float hh, float radius) {
  return [=](float x, float y) {
    const float qx = std::abs(x - cx) - hw + radius, qy = std::abs(y - cy) - hh + radius;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
  };
}
Dist Ring(float cx, float cy, float r, float half) {
  return [=](float x, float y) { return std::abs(std::hypot(x - cx, y - cy) - r) - half; };
}
// A convex polygon, corners in either winding.
Dist Polygon(std::vector<std::pair<float, float>> pts) {
  float area = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    auto [ax, ay] = pts[i];
    auto [bx, by] = pts[(i + 1) % pts.size()];
    area += ax * by - bx * ay;
  }
  if (area < 0) std::reverse(pts.begin(), pts.end());
  return [=](float x, float y) {
    float d = -1e9f;
    for (size_t i = 0; i < pts.size(); ++i) {
      auto [ax, ay] = pts[i];
      auto [bx, by] = pts[(i + 1) % pts.size()];
      const float nx = by - ay, ny = ax - bx, len = std::hypot(nx, ny);
      d = std::max(d, ((x - ax) * nx + (y - ay) * ny) / len);
    }
    return d;
  };
}
Dist Union(Dist a, Dist b) {
  return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
Dist Cut(Dist a, Dist b) {
  return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
Dist Offset(Dist a, float dx, float dy) {
  return [=](float x, float y) { return a(x - dx, y - dy); };
}

constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kShadow{0, 0, 0, 0.22f};
constexpr Rgba kGold{1.0f, 0.78f, 0.18f, 1};
constexpr Rgba kGoldDark{0.86f, 0.55f, 0.08f, 1};
constexpr Rgba kInk{0.27f, 0.22f, 0.35f, 1};
constexpr Rgba kRed{0.93f, 0.26f, 0.28f, 1};

// A white button face with a darker lip under it, for tinting.
void Button(Canvas& c, float radius) {
  const float w = c.w() / 2.0f, h = c.h() / 2.0f;
  c.Fill(Box(w, h - 6, w - 6, h - 12, radius), {0.72f, 0.72f, 0.76f, 1});
  c.Fill(Box(w, h + 4, w - 6, h - 14, radius), kWhite);
}

void Replay(Canvas& c) {
  const float m = c.w() / 2.0f;
  Dist arc = Cut(Ring(m, m, 70, 17), Polygon({{m, m}, {m + 120, m + 40}, {m + 120, m + 160}}));
  c.Fill(arc, kWhite);
  c.Fill(Polygon({{m + 40, m + 96}, {m + 118, m + 70}, {m + 96, m + 148}}), kWhite);
}

void Skip(Canvas& c) {
  const float m = c.w() / 2.0f;
  c.Fill(Polygon({{m - 80, m - 60}, {m, m}, {m - 80, m + 60}}), kWhite);
  c.Fill(Polygon({{m - 10, m - 60}, {m + 70, m}, {m - 10, m + 60}}), kWhite);
  c.Fill(Box(m + 82, m, 12, 60, 6), kWhite);
}

void Gear(Canvas& c) {
  const float m = c.w() / 2.0f;
  Dist gear = Circle(m, m, 62);
  for (int i = 0; i < 8; ++i) {
    const float a = i * kPi / 4;
    const float ca = std::cos(a), sa = std::sin(a);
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
  c.Fill(Polygon({{m - 56, m + 44}, {m - 24, m + 44}, {m - 40, m}}), kWhite);
  c.Fill(Polygon({{m + 24, m + 44}, {m + 56, m + 44}, {m + 40, m}}), kWhite);
}

void Mark(Canvas& c) {
  const float m = c.w() / 2.0f;
  c.Fill(Circle(m, m, m - 2), kWhite);
  c.Fill(Circle(m, m, m - 10), kRed);
  c.Fill(Box(m, m + 12, 8, 22, 6), kWhite);
  c.Fill(Circle(m, m - 24, 8), kWhite);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : TETHERED_SPRITES_DIR;
  struct Recipe {
    const char* name;
    int w, h;
    std::function<void(Canvas&)> draw;
  };
  const std::vector<Recipe> recipes = {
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
  for (const Recipe& r : recipes) {
    Canvas canvas(r.w, r.h);
    r.draw(canvas);
    const std::string file = dir + "/" + r.name + ".png";
    if (!canvas.Write(file)) {
      std::fprintf(stderr, "make_sprites: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  std::printf("make_sprites: %zu sprites in %s\n", recipes.size(), dir.c_str());
  return 0;
}

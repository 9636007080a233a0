// The drawing kit of make_sprites: an RGBA canvas painted with signed-distance shapes (one coverage
// sample per pixel, smoothed over a pixel), and the list of sprites to draw. Each panel's drawings
// live in a file of their own that adds its recipes to the list with a RecipeList.
#pragma once

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace sprites {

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
  bool Write(const std::string& file) const;  // as a PNG

  int w() const { return w_; }
  int h() const { return h_; }

 private:
  int w_, h_;
  std::vector<Rgba> px_;
};

using Dist = std::function<float(float, float)>;

Dist Circle(float cx, float cy, float r);
Dist Box(float cx, float cy, float hw, float hh, float radius);
Dist Ring(float cx, float cy, float r, float half);
// A convex polygon, corners in either winding.
Dist Polygon(std::vector<std::pair<float, float>> pts);
Dist Union(Dist a, Dist b);
Dist Cut(Dist a, Dist b);
Dist Offset(Dist a, float dx, float dy);

constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kShadow{0, 0, 0, 0.22f};
constexpr Rgba kGold{1.0f, 0.78f, 0.18f, 1};
constexpr Rgba kGoldDark{0.86f, 0.55f, 0.08f, 1};
constexpr Rgba kInk{0.27f, 0.22f, 0.35f, 1};
constexpr Rgba kRed{0.93f, 0.26f, 0.28f, 1};

// One sprite: its file name (without ".png"), size in pixels, and how to draw it.
struct Recipe {
  const char* name;
  int w, h;
  std::function<void(Canvas&)> draw;
};

// Every recipe of the program, sorted by name.
const std::vector<Recipe>& Recipes();

// Adds recipes to the program's list; one static instance per drawing file.
struct RecipeList {
  RecipeList(std::initializer_list<Recipe> recipes);
};

}  // namespace sprites

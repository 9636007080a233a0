/*
 * Builds shapes as functions returning a signed distance in pixels, negative inside, and keeps the
 * program-wide list of drawings. Each shape owns copies of its inputs, so combined shapes outlive
 * their parts. Canvas::Fill samples them, then Canvas::Write stores the painted pixels as a PNG.
 */
#include "SpriteKit.h"

#include <stb_image_write.h>

#include <cmath>

namespace sprites {

namespace {
// Created on first use, so a RecipeList built during another file's static initialisation still
// finds a constructed list.
std::vector<Recipe>& List() {
  static std::vector<Recipe> list;
  return list;
}
}  // namespace

RecipeList::RecipeList(std::initializer_list<Recipe> recipes) {
  std::vector<Recipe>& list = List();
  list.insert(list.end(), recipes.begin(), recipes.end());
  // The std::string makes this compare text, not addresses. Sorting puts equal names side by side,
  // as main's duplicate check needs.
  std::sort(list.begin(), list.end(), [](const Recipe& a, const Recipe& b) { return std::string(a.name) < b.name; });
}

const std::vector<Recipe>& Recipes() { return List(); }

bool Canvas::Write(const std::string& file) const {
  std::vector<unsigned char> bytes;
  bytes.reserve(px_.size() * 4);
  for (const Rgba& p : px_)
    for (float c : {p.r, p.g, p.b, p.a}) bytes.push_back(static_cast<unsigned char>(std::lround(c * 255)));
  return stbi_write_png(file.c_str(), w_, h_, 4, bytes.data(), w_ * 4) != 0;
}

Dist Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}
Dist Box(float cx, float cy, float hw, float hh, float radius) {
  return [=](float x, float y) {
    // hw and hh include the rounding: hw 78 with radius 10 leaves a core of 68, grown back by 10.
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
  // Negative area means clockwise with y up; reversing makes the edge normals below point outward,
  // so inside stays negative.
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

}  // namespace sprites

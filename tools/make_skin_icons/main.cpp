// Draws the shop icon of every skin of the catalogue, Resources/Icon/<ID>.png: the cat's head seen
// from the front in the skin's fur, with the skin's models drawn from their own templates (each
// primitive as its front outline), on a card coloured by how the skin is obtained.
//   make_skin_icons <assets/Resources folder>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kSize = 128;
constexpr int kSub = 4;  // subsamples per axis

struct Rgb {
  float r = 1, g = 1, b = 1;
};

// Drops the first character and reads the rest as hexadecimal: "#f7953e" gives 247, 149 and 62,
// each divided by 255. stoul throws if no digits follow.
Rgb Hex(const std::string& s) {
  unsigned v = std::stoul(s.substr(1), nullptr, 16);
  return {((v >> 16) & 255) / 255.f, ((v >> 8) & 255) / 255.f, (v & 255) / 255.f};
}

// A filled shape in head space (x right, y up), drawn back to front.
struct Shape {
  // Smaller is nearer to the viewer: the nose at -0.38 covers the head at 0.
  float depth;
  Rgb color;
  std::function<bool(float, float)> inside;
};

// A missing file gives null and malformed JSON a discarded value, since parse is told not to
// throw. Callers test is_object or is_array, which are false for both.
json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return nullptr;
  return json::parse(in, nullptr, false);
}

// The fallback covers a missing or malformed file as well as a material without a string colour.
Rgb MaterialColor(const fs::path& file, Rgb fallback) {
  json m = ReadJson(file);
  if (m.is_object() && m.contains("color") && m["color"].is_string()) return Hex(m["color"]);
  return fallback;
}

// rx and ry are radii, so callers that hold full sizes halve them first.
std::function<bool(float, float)> Ellipse(float cx, float cy, float rx, float ry) {
  return [=](float x, float y) { return std::pow((x - cx) / rx, 2) + std::pow((y - cy) / ry, 2) <= 1; };
}

// A box rotated by `deg` about the view axis.
std::function<bool(float, float)> Box(float cx, float cy, float hw, float hh, float deg) {
  // The point is turned back by deg into the box's own frame, where it is compared with the half
  // sizes. At 90 degrees, a box with hw 2 and hh 1 reaches 1 sideways and 2 upwards.
  const float c = std::cos(deg * 3.14159265f / 180), s = std::sin(deg * 3.14159265f / 180);
  return [=](float x, float y) {
    const float dx = x - cx, dy = y - cy;
    return std::abs(dx * c + dy * s) <= hw && std::abs(-dx * s + dy * c) <= hh;
  };
}

std::function<bool(float, float)> Triangle(float ax, float ay, float bx, float by, float cx, float cy) {
  return [=](float x, float y) {
    auto side = [](float px, float py, float qx, float qy, float x, float y) {
      return (qx - px) * (y - py) - (qy - py) * (x - px);
    };
    const float d1 = side(ax, ay, bx, by, x, y), d2 = side(bx, by, cx, cy, x, y),
                d3 = side(cx, cy, ax, ay, x, y);
    // Inside means on the same side of all three edges. Accepting either sign makes the winding of
    // the corners irrelevant, which the two ears need because they mirror each other.
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
  };
}

// An array with fewer than three elements, or a value that is no array, gives the default for each
// index.
float At(const json& a, int i, float d) { return a.is_array() && a.size() > 3 - 1 ? a[i].get<float>() : d; }

// The parts of a model template, placed relative to the head (the attachment point is 0.5 above it).
void AddModel(const fs::path& file, std::vector<Shape>& shapes) {
  json t = ReadJson(file);
  if (!t.is_object()) return;
  for (auto& part : t.value("children", json::array())) {
    auto tr = part.value("transform", json::object());
    json p = tr.value("position", json::array({0, 0, 0}));
    json s = tr.value("scale", json::array({1, 1, 1}));
    json r = tr.value("rotation", json::array({0, 0, 0}));
    const float x = At(p, 0, 0), y = At(p, 1, 0) + 0.5f, z = At(p, 2, 0);
    const float sx = At(s, 0, 1), sy = At(s, 1, 1), sz = At(s, 2, 1);
    // Rotation about y is not read. rz tilts boxes within the picture, and rx serves only to spot
    // a quarter turn towards the viewer.
    const float rx = At(r, 0, 0), rz = At(r, 2, 0);
    for (auto& c : part.value("components", json::array())) {
      if (c.value("type", "") != "MeshRenderer") continue;
      // This grey stays when there are no materials or the first one is not an object.
      Rgb color{0.5f, 0.5f, 0.5f};
      if (auto mats = c.value("materials", json::array()); !mats.empty() && mats[0].is_object())
        color = Hex(mats[0].value("color", "#808080"));
      const std::string mesh = c.value("mesh", "Cube");
      // Turned 90° about x, a cylinder faces the viewer as a disc.
      const bool facing = std::abs(std::abs(rx) - 90) < 1;
      // Scales are full sizes, hence the halving, except for an upright cylinder: it counts as 2
      // units tall at scale 1, so sy is already its half height. After a quarter turn about x the
      // z scale is the one seen vertically. Any other mesh name is drawn as a box.
      std::function<bool(float, float)> inside;
      if (mesh == "Sphere" || (mesh == "Cylinder" && facing))
        inside = Ellipse(x, y, sx / 2, (facing ? sz : sy) / 2);
      else if (mesh == "Cylinder")
        inside = Box(x, y, sx / 2, sy, rz);
      else
        inside = Box(x, y, sx / 2, sy / 2, rz);
      shapes.push_back({z, color, inside});
    }
  }
}

// Averages kSub by kSub samples per pixel and writes the result as a PNG; a failed write is only
// reported, so the run goes on to the next skin. Image rows run downward while head space has y
// up, hence the minus in hy, and the card's centre maps to (0, 0.12).
void Draw(const std::vector<Shape>& shapes, Rgb card, const fs::path& out) {
  std::vector<unsigned char> pixels(kSize * kSize * 4);
  std::vector<const Shape*> order;
  for (auto& s : shapes) order.push_back(&s);
  // Farthest first, so nearer shapes paint over farther ones. The stable sort keeps list order at
  // equal depth: a model part at -0.3, added after the face, covers an eye at -0.3.
  std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->depth > b->depth; });
  // The corner circles are centred 64 - 22 - 2 = 40 pixels out from the middle on both axes, so
  // the card's straight edges lie at 62 and leave a margin of 2 pixels.
  const float radius = 22, half = kSize / 2.f;
  for (int py = 0; py < kSize; ++py)
    for (int px = 0; px < kSize; ++px) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSub; ++sy)
        for (int sx = 0; sx < kSub; ++sx) {
          const float fx = px + (sx + 0.5f) / kSub, fy = py + (sy + 0.5f) / kSub;
          // Rounded card.
          const float qx = std::max(std::abs(fx - half) - (half - radius - 2), 0.f);
          const float qy = std::max(std::abs(fy - half) - (half - radius - 2), 0.f);
          if (qx * qx + qy * qy > radius * radius) continue;
          Rgb c = card;
          // Head space: 1.3 units across the card, the head a little below the middle.
          const float hx = (fx - half) / kSize * 1.3f, hy = -(fy - half) / kSize * 1.3f + 0.12f;
          for (auto* s : order)
            if (s->inside(hx, hy)) c = s->color;
          // Samples off the card were skipped above, so a counts just the covered ones.
          r += c.r, g += c.g, b += c.b, a += 1;
        }
      const float n = kSub * kSub;
      unsigned char* o = &pixels[(py * kSize + px) * 4];
      const float cov = a / n;
      // Dividing by a and not by n gives the colour of the covered part alone, so edge pixels do
      // not darken; coverage goes into alpha instead. With 8 of 16 samples covered, alpha is 128.
      // Pixels with no covered sample avoid a division by zero and stay 0, and adding 0.5 rounds
      // to nearest.
      o[0] = static_cast<unsigned char>(a ? r / a * 255 + 0.5f : 0);
      o[1] = static_cast<unsigned char>(a ? g / a * 255 + 0.5f : 0);
      o[2] = static_cast<unsigned char>(a ? b / a * 255 + 0.5f : 0);
      o[3] = static_cast<unsigned char>(cov * 255 + 0.5f);
    }
  if (!stbi_write_png(out.string().c_str(), kSize, kSize, 4, pixels.data(), kSize * 4))
    std::fprintf(stderr, "make_skin_icons: cannot write %s\n", out.string().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_skin_icons <assets/Resources folder>\n");
    return 2;
  }
  const fs::path root = argv[1];
  json catalogue = ReadJson(root / "Skins" / "SkinData.json");
  if (!catalogue.is_array()) {
    std::fprintf(stderr, "make_skin_icons: %s is not a skin list\n",
                 (root / "Skins" / "SkinData.json").string().c_str());
    return 1;
  }
  fs::create_directories(root / "Icon");
  // Fur for model skins, and for material skins whose own file gives no colour. The hex value
  // applies when skin 000's material gives none either.
  const Rgb defaultFur = MaterialColor(root / "Skins" / "000" / "CatMat.mat.json", Hex("#f7953e"));
  for (auto& skin : catalogue) {
    if (!skin.is_object() || !skin.contains("ID")) continue;
    const std::string id = skin["ID"];
    const fs::path folder = root / "Skins" / id;
    // An entry without skinType counts as a material skin.
    const bool model = skin.value("skinType", "SkinMaterial") == "SkinModel";
    const Rgb fur =
        model ? defaultFur
              : MaterialColor(folder / (skin.value("catMatName", "CatMat") + ".mat.json"), defaultFur);
    const Rgb dark{fur.r * 0.75f, fur.g * 0.75f, fur.b * 0.75f};
    const Rgb eye = Hex("#2b2b2b"), muzzle = Hex("#fff4e6"), nose = Hex("#ff8a9a");
    // The ears lie at depth 0.02, just behind the head at 0, so the head hides their inner
    // corners.
    std::vector<Shape> shapes{
        {0.02f, fur, Triangle(-0.38f, 0.12f, -0.3f, 0.48f, -0.06f, 0.3f)},
        {0.02f, fur, Triangle(0.38f, 0.12f, 0.3f, 0.48f, 0.06f, 0.3f)},
        {0, fur, Ellipse(0, 0, 0.4f, 0.36f)},
        {-0.2f, dark, Ellipse(0, 0.26f, 0.03f, 0.05f)},
        {-0.29f, muzzle, Ellipse(0, -0.13f, 0.17f, 0.1f)},
        {-0.3f, eye, Ellipse(-0.14f, 0.02f, 0.045f, 0.06f)},
        {-0.3f, eye, Ellipse(0.14f, 0.02f, 0.045f, 0.06f)},
        {-0.38f, nose, Ellipse(0, -0.07f, 0.045f, 0.03f)},
    };
    const std::string catModel = skin.value("catModelName", "CatPrefab");
    // Runs for both kinds of skin; without such a template the face is drawn alone.
    AddModel(folder / (catModel + ".prefab.json"), shapes);
    // A getWay that is missing or has another value gets the blue card.
    const Rgb card = skin.value("getWay", "WatchAd") == "CoinBuy" ? Hex("#ffe9a8") : Hex("#bfe3ff");
    Draw(shapes, card, root / "Icon" / (id + ".png"));
    std::printf("Icon/%s.png\n", id.c_str());
  }
  return 0;
}

// Writes the game's generated meshes under assets/Resources/Meshes/ (Resources::Load<Mesh>
// ("Meshes/Balloon") and so on). The files are committed, so rerun this
// (build/dev/tools/make_meshes/make_meshes [out dir]) only after changing a shape.
//
// Balloon: a limp, crumpled bag standing on its knot at the origin, with one blend shape,
// "Inflate", that blows it up into a round balloon (a little pointed towards the knot). Sub-mesh 0
// is the skin, sub-mesh 1 a glint patch floating just above it, upper left on the side that
// faces -z, so the shine inflates with the skin.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct V3 {
  double x, y, z;
};

V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }

// theta 0 at the knot, pi at the top; phi round the vertical axis, 0 facing -z.
V3 Full(double theta, double phi) {
  const double s = std::sin(theta), c = std::cos(theta);
  const double lower = std::max(0.0, c);
  const double r = 0.62 * s * (1.0 - 0.22 * lower * lower);
  const double y = 0.72 - 0.62 * c * (1.0 + 0.16 * lower);
  return {-r * std::sin(phi), y, -r * std::cos(phi)};
}

V3 Flat(double theta, double phi) {
  const double s = std::sin(theta), c = std::cos(theta);
  // Creases round the bag, deeper in the middle, and a slight lean.
  const double crease = 1.0 + 0.22 * std::sin(5.0 * phi + 1.3 * theta) * s;
  const double r = 0.17 * s * crease;
  const double h = (1.0 - c) * 0.5;
  const double y = 0.04 + 0.52 * h;
  return {-r * std::sin(phi) + 0.06 * h * h, y, -r * std::cos(phi)};
}

struct MeshOut {
  std::vector<V3> vertices, deltas;
  std::vector<std::vector<int>> subMeshes;

  int Add(double theta, double phi, double lift) {
    // The glint sits `lift` above the skin, along the sphere-ish normal of each shape.
    auto at = [&](V3 (*shape)(double, double)) {
      V3 p = shape(theta, phi);
      V3 centre{0, shape(kPi * 0.5, phi).y, 0};
      V3 d = p - centre;
      double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      return len > 0 ? p + d * (lift / len) : p;
    };
    V3 flat = at(Flat), full = at(Full);
    vertices.push_back(flat);
    deltas.push_back(full - flat);
    return static_cast<int>(vertices.size()) - 1;
  }
};

std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.5f", std::abs(v) < 5e-6 ? 0.0 : v);
  return buf;
}

std::string Vec(V3 v) { return "[" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + "]"; }

MeshOut Balloon() {
  constexpr int kRings = 28, kSides = 36;
  MeshOut m;
  std::vector<int> skin;
  const int bottom = m.Add(0, 0, 0);
  std::vector<std::vector<int>> ring(kRings - 1, std::vector<int>(kSides));
  for (int i = 1; i < kRings; ++i)
    for (int j = 0; j < kSides; ++j) ring[i - 1][j] = m.Add(kPi * i / kRings, 2 * kPi * j / kSides, 0);
  const int top = m.Add(kPi, 0, 0);
  // Clockwise seen from outside: the engine is left-handed like the art tools it follows.
  for (int j = 0; j < kSides; ++j) {
    int a = ring[0][j], b = ring[0][(j + 1) % kSides];
    skin.insert(skin.end(), {bottom, b, a});
  }
  for (int i = 0; i + 1 < kRings - 1; ++i)
    for (int j = 0; j < kSides; ++j) {
      int a = ring[i][j], b = ring[i][(j + 1) % kSides], c = ring[i + 1][j],
          d = ring[i + 1][(j + 1) % kSides];
      skin.insert(skin.end(), {a, b, d, a, d, c});
    }
  for (int j = 0; j < kSides; ++j) {
    int a = ring[kRings - 2][j], b = ring[kRings - 2][(j + 1) % kSides];
    skin.insert(skin.end(), {a, b, top});
  }
  m.subMeshes.push_back(skin);

  // An oval glint: cells of a fine grid whose centres fall inside the ellipse.
  constexpr int kCells = 28;
  const double t0 = kPi * 0.58, t1 = kPi * 0.74, p0 = 0.22, p1 = 0.62;
  std::vector<int> glint;
  std::vector<std::vector<int>> grid(kCells + 1, std::vector<int>(kCells + 1, -1));
  auto corner = [&](int i, int j) {
    if (grid[i][j] < 0) grid[i][j] = m.Add(t0 + (t1 - t0) * i / kCells, p0 + (p1 - p0) * j / kCells, 0.012);
    return grid[i][j];
  };
  for (int i = 0; i < kCells; ++i)
    for (int j = 0; j < kCells; ++j) {
      double u = (i + 0.5) / kCells * 2 - 1, w = (j + 0.5) / kCells * 2 - 1;
      if (u * u + w * w > 1.0) continue;
      int a = corner(i, j), b = corner(i, j + 1), c = corner(i + 1, j), d = corner(i + 1, j + 1);
      glint.insert(glint.end(), {a, b, d, a, d, c});
    }
  m.subMeshes.push_back(glint);
  return m;
}

bool Write(const std::filesystem::path& file, const MeshOut& m, const std::string& shapeName) {
  std::ofstream out(file);
  if (!out) return false;
  out << "{\"vertices\": [";
  for (std::size_t i = 0; i < m.vertices.size(); ++i) out << (i ? ", " : "") << Vec(m.vertices[i]);
  out << "],\n \"subMeshes\": [";
  for (std::size_t s = 0; s < m.subMeshes.size(); ++s) {
    out << (s ? ",\n  [" : "[");
    for (std::size_t i = 0; i < m.subMeshes[s].size(); ++i) out << (i ? ", " : "") << m.subMeshes[s][i];
    out << "]";
  }
  out << "],\n \"blendShapes\": [{\"name\": \"" << shapeName << "\", \"deltaVertices\": [";
  for (std::size_t i = 0; i < m.deltas.size(); ++i) out << (i ? ", " : "") << Vec(m.deltas[i]);
  out << "]}]}\n";
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path dir = argc > 1 ? argv[1] : TETHERED_MESHES_DIR;
  std::filesystem::create_directories(dir);
  if (!Write(dir / "Balloon.mesh.json", Balloon(), "Inflate")) {
    std::cerr << "make_meshes: cannot write " << (dir / "Balloon.mesh.json") << "\n";
    return 1;
  }
  std::cout << "wrote " << (dir / "Balloon.mesh.json") << "\n";
  return 0;
}

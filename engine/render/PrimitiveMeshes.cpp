/*
 * Builds triangle meshes on the CPU: fixed shapes, mesh assets with blend shapes applied, and
 * tubes swept along a list of points. The fixed shapes are put together from three helpers, a flat
 * quad, a surface of revolution and a disc, which append to the same MeshData and offset their
 * indices by the vertices already there. Finish must come after the last of them, because it
 * records the final index count as the one sub-mesh. SmoothCurve makes a denser point list that
 * can serve as a tube's path, and ComputeNormals derives normals from finished positions and
 * indices. No state is kept between calls.
 */
#include "engine/render/PrimitiveMeshes.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

void Finish(MeshData& d) { d.subMeshes = {{0, static_cast<std::uint32_t>(d.indices.size())}}; }

// Corners run origin, +u, +u+v, +v, and the two triangles share the diagonal from corner 0 to
// corner 2. The normal is taken as given, not derived from u and v, so the caller has to keep them
// consistent.
void Quad(MeshData& d, Vector3 origin, Vector3 u, Vector3 v, Vector3 normal) {
  auto base = static_cast<std::uint32_t>(d.positions.size());
  const Vector3 corners[4] = {origin, origin + u, origin + u + v, origin + v};
  const Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    d.positions.push_back(corners[i]);
    d.normals.push_back(normal);
    d.uvs.push_back(uv[i]);
  }
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) d.indices.push_back(base + i);
}

MeshData Cube() {
  MeshData d;
  const float h = 0.5f;
  Quad(d, {-h, -h, -h}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});  // front (-Z, towards the default camera)
  Quad(d, {h, -h, h}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  Quad(d, {-h, -h, h}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0});
  Quad(d, {h, -h, -h}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0});
  Quad(d, {-h, h, -h}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
  Quad(d, {-h, -h, h}, {1, 0, 0}, {0, 0, -1}, {0, -1, 0});
  Finish(d);
  return d;
}

// A surface of revolution around Y from a profile of (radius, y) points, top to bottom. Each
// profile point carries its own normal in the (radial, y) plane.
void Lathe(MeshData& d, const std::vector<Vector2>& profile, const std::vector<Vector2>& profileNormals,
           int segments) {
  auto base = static_cast<std::uint32_t>(d.positions.size());
  const int rings = static_cast<int>(profile.size());
  for (int r = 0; r < rings; ++r) {
    // The first and last vertex of a ring share a position but have u = 0 and u = 1. With a single
    // shared vertex the last segment would squeeze the whole texture backwards into its width.
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      float c = std::cos(a), sn = std::sin(a);
      d.positions.push_back({profile[r].x * c, profile[r].y, profile[r].x * sn});
      Vector3 n{profileNormals[r].x * c, profileNormals[r].y, profileNormals[r].x * sn};
      d.normals.push_back(n.normalized());
      // v follows the ring number, not the height, and the division requires at least two profile
      // points.
      d.uvs.push_back({static_cast<float>(s) / static_cast<float>(segments),
                       1.0f - static_cast<float>(r) / static_cast<float>(rings - 1)});
    }
  }
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  for (int r = 0; r + 1 < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      std::uint32_t a = base + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(s);
      std::uint32_t b = a + stride;
      // Each cell between two rings gives two triangles. Where a ring has radius 0, as at a
      // sphere's pole, one of them collapses to no area and draws nothing.
      for (std::uint32_t i : {a, b, a + 1, a + 1, b, b + 1}) d.indices.push_back(i);
    }
  }
}

// The profile is a half circle of 17 points from pole to pole. On a unit circle the point is its
// own normal, so scaling it by 0.5 gives the position. With 25 vertices per ring the mesh has 425
// vertices.
MeshData Sphere() {
  MeshData d;
  std::vector<Vector2> profile, normals;
  const int rings = 16;
  for (int i = 0; i <= rings; ++i) {
    float phi = kPi * static_cast<float>(i) / rings;  // 0 at the top
    Vector2 n{std::sin(phi), std::cos(phi)};
    profile.push_back(n * 0.5f);
    normals.push_back(n);
  }
  Lathe(d, profile, normals, 24);
  Finish(d);
  return d;
}

MeshData Capsule() {
  MeshData d;
  std::vector<Vector2> profile, normals;
  const int capRings = 8;
  for (int i = 0; i <= capRings; ++i) {  // top hemisphere
    float phi = 0.5f * kPi * static_cast<float>(i) / capRings;
    Vector2 n{std::sin(phi), std::cos(phi)};
    profile.push_back(Vector2{n.x * 0.5f, 0.5f + n.y * 0.5f});
    normals.push_back(n);
  }
  // The equator appears twice, at y = 0.5 as the last point above and at y = -0.5 as the first
  // point here, both with a horizontal normal. The cells Lathe puts between these two rings form
  // the straight wall, so no separate cylinder is needed.
  for (int i = 0; i <= capRings; ++i) {  // bottom hemisphere
    float phi = 0.5f * kPi + 0.5f * kPi * static_cast<float>(i) / capRings;
    Vector2 n{std::sin(phi), std::cos(phi)};
    profile.push_back(Vector2{n.x * 0.5f, -0.5f + n.y * 0.5f});
    normals.push_back(n);
  }
  Lathe(d, profile, normals, 24);
  Finish(d);
  return d;
}

// A triangle fan around a centre vertex. The rim gets vertices of its own, even where a Lathe ring
// has the same positions, so the flat normal meets the side at a hard edge. `up` flips both the
// normal and the index order.
void Disc(MeshData& d, float y, float radius, int segments, bool up) {
  auto center = static_cast<std::uint32_t>(d.positions.size());
  Vector3 n{0, up ? 1.0f : -1.0f, 0};
  d.positions.push_back({0, y, 0});
  d.normals.push_back(n);
  d.uvs.push_back({0.5f, 0.5f});
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    d.positions.push_back({radius * std::cos(a), y, radius * std::sin(a)});
    d.normals.push_back(n);
    d.uvs.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
  }
  for (int s = 0; s < segments; ++s) {
    auto i = center + 1 + static_cast<std::uint32_t>(s);
    d.indices.push_back(center);
    d.indices.push_back(up ? i + 1 : i);
    d.indices.push_back(up ? i : i + 1);
  }
}

MeshData Cylinder() {
  MeshData d;
  // Two profile points are enough for a straight wall; their equal y = 0 normals shade it as round
  // but not tapered.
  Lathe(d, {{0.5f, 1.0f}, {0.5f, -1.0f}}, {{1, 0}, {1, 0}}, 24);
  Disc(d, 1.0f, 0.5f, 24, true);
  Disc(d, -1.0f, 0.5f, 24, false);
  Finish(d);
  return d;
}

MeshData Plane() {
  MeshData d;
  Quad(d, {-5, 0, -5}, {0, 0, 10}, {10, 0, 0}, {0, 1, 0});
  Finish(d);
  return d;
}

MeshData QuadMesh() {
  MeshData d;
  Quad(d, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
  Finish(d);
  return d;
}

// Expects a unit vector. The cross product vanishes for parallel vectors, so a v close to the Y
// axis is crossed with right instead: for (0, 1, 0), up would give zero.
Vector3 AnyPerpendicular(Vector3 v) {
  Vector3 other = std::fabs(v.y) < 0.9f ? Vector3::up() : Vector3::right();
  return Vector3::Cross(v, other).normalized();
}

}  // namespace

MeshData PrimitiveMeshes::Build(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Sphere:
      return Sphere();
    case PrimitiveType::Capsule:
      return Capsule();
    case PrimitiveType::Cylinder:
      return Cylinder();
    case PrimitiveType::Cube:
      return Cube();
    case PrimitiveType::Plane:
      return Plane();
    case PrimitiveType::Quad:
      return QuadMesh();
  }
  // Reached only when the value matches no enumerator, for example after a cast from an integer.
  return Cube();
}

MeshData PrimitiveMeshes::FromMesh(const Mesh& mesh, const std::vector<float>& weights) {
  MeshData d;
  d.positions = mesh.vertices;
  const std::size_t n = d.positions.size();
  bool bent = false;
  // Weights pair with blend shapes by index, and surplus entries on either side are ignored. A
  // weight of 50 adds half of each delta; a shape whose delta count differs from the vertex count
  // is skipped entirely.
  for (std::size_t s = 0; s < weights.size() && s < mesh.blendShapes.size(); ++s) {
    float w = weights[s] / 100.0f;
    const auto& delta = mesh.blendShapes[s].deltaVertices;
    if (w == 0.0f || delta.size() != n) continue;
    for (std::size_t i = 0; i < n; ++i) d.positions[i] += delta[i] * w;
    bent = true;
  }
  d.uvs = mesh.uv.size() == n ? mesh.uv : std::vector<Vector2>(n);
  // A range is pushed even when all its triangles were dropped, so range numbers keep matching the
  // asset's sub-mesh numbers.
  for (const auto& sub : mesh.subMeshes) {
    MeshData::Range r{static_cast<std::uint32_t>(d.indices.size()), 0};
    // Indices outside the vertex list (a malformed asset) would read past the buffer on the GPU.
    for (std::size_t t = 0; t + 2 < sub.size(); t += 3) {
      // Negatives are tested one by one because the maximum below would hide them: (-1, 4, 5) has
      // maximum 5. A bad index drops only its own triangle.
      if (sub[t] < 0 || sub[t + 1] < 0 || sub[t + 2] < 0) continue;
      if (static_cast<std::size_t>(std::max({sub[t], sub[t + 1], sub[t + 2]})) >= n) continue;
      for (int k = 0; k < 3; ++k) d.indices.push_back(static_cast<std::uint32_t>(sub[t + k]));
      r.count += 3;
    }
    d.subMeshes.push_back(r);
  }
  // Stored normals describe the undeformed shape, so they are used only when no blend shape was
  // applied and there is one per vertex.
  if (!bent && mesh.normals.size() == n)
    d.normals = mesh.normals;
  else
    ComputeNormals(d);
  return d;
}

MeshData PrimitiveMeshes::Tube(const std::vector<Vector3>& points, float radius, int sides) {
  MeshData d;
  Tube(points, radius, sides, d);
  return d;
}

void PrimitiveMeshes::Tube(const std::vector<Vector3>& points, float radius, int sides, MeshData& d) {
  BuildTube(points, nullptr, radius, sides, d);
}

void PrimitiveMeshes::Tube(const std::vector<Vector3>& points, const std::vector<float>& radii, int sides,
                           MeshData& d) {
  if (radii.size() != points.size()) {
    // An empty point list makes BuildTube clear `d`, so a mismatch leaves no geometry from the
    // previous call behind.
    BuildTube({}, nullptr, 0, sides, d);
    return;
  }
  BuildTube(points, &radii, 0, sides, d);
}

// Places a ring of sides + 1 vertices at each point, joins neighbouring rings, then closes both
// ends. `radii`, when not null, needs one entry per point and overrides `radius`. Clearing the
// vectors keeps their capacity for the next rebuild. Too few points or sides leave an empty mesh
// with a single zero-length range.
void PrimitiveMeshes::BuildTube(const std::vector<Vector3>& points, const std::vector<float>* radii,
                                float radius, int sides, MeshData& d) {
  d.positions.clear();
  d.normals.clear();
  d.uvs.clear();
  d.indices.clear();
  d.subMeshes.clear();
  if (points.size() < 2 || sides < 3) {
    Finish(d);
    return;
  }
  const std::size_t count = points.size();
  auto radiusAt = [&](std::size_t i) { return radii ? (*radii)[i] : radius; };
  float length = 0;
  for (std::size_t i = 1; i < count; ++i) length += Vector3::Distance(points[i - 1], points[i]);
  float along = 0;
  // Parallel-transported frame so the tube does not twist between particles.
  Vector3 prevTangent = (points[1] - points[0]).normalized();
  if (prevTangent.sqrMagnitude() < 1e-12f) prevTangent = Vector3::up();
  Vector3 normal = AnyPerpendicular(prevTangent);
  for (std::size_t i = 0; i < count; ++i) {
    // The tangent spans both neighbours, or the only one at an end. For (0,0,0), (0,1,0), (1,1,0)
    // the middle ring faces along the diagonal (1,1,0), halfway between the two segments.
    const std::size_t ia = i == 0 ? 0 : i - 1, ib = i + 1 < count ? i + 1 : i;
    Vector3 a = points[ia], b = points[ib];
    const float span = Vector3::Distance(a, b);
    Vector3 tangent = (b - a).normalized();
    // Coinciding neighbours give no direction, so the ring keeps the one before it.
    if (tangent.sqrMagnitude() < 1e-12f) tangent = prevTangent;
    // The previous ring's normal is flattened into this ring's plane, which turns it no more than
    // the bend requires. If almost nothing remains, the normal was parallel to the new tangent and
    // a fresh one is chosen.
    normal = Vector3::ProjectOnPlane(normal, tangent);
    if (normal.sqrMagnitude() < 1e-8f) normal = AnyPerpendicular(tangent);
    normal = normal.normalized();
    Vector3 binormal = Vector3::Cross(tangent, normal);
    // Where the radius changes along the tube its surface leans, and so do its normals.
    const float slope = span > 1e-6f ? (radiusAt(ib) - radiusAt(ia)) / span : 0.0f;
    if (i > 0) along += Vector3::Distance(points[i - 1], points[i]);
    const float r = radiusAt(i);
    for (int s = 0; s <= sides; ++s) {
      float angle = 2 * kPi * static_cast<float>(s) / static_cast<float>(sides);
      Vector3 dir = normal * std::cos(angle) + binormal * std::sin(angle);
      d.positions.push_back(points[i] + dir * r);
      // If the radius falls from 0.5 to 0.3 over a span of 1, slope is -0.2 and the normal tilts
      // by 0.2 of the tangent towards the thinner end.
      d.normals.push_back(slope == 0.0f ? dir : (dir - tangent * slope).normalized());
      // Along by length, so a tube with unevenly spaced points keeps its texture even.
      d.uvs.push_back({static_cast<float>(s) / static_cast<float>(sides),
                       length > 0 ? along / length : static_cast<float>(i) / static_cast<float>(count - 1)});
    }
    prevTangent = tangent;
  }
  const auto stride = static_cast<std::uint32_t>(sides + 1);
  for (std::size_t i = 0; i + 1 < count; ++i) {
    for (int s = 0; s < sides; ++s) {
      std::uint32_t a = static_cast<std::uint32_t>(i) * stride + static_cast<std::uint32_t>(s),
                    b = a + stride;
      for (std::uint32_t k : {a, b, a + 1, a + 1, b, b + 1}) d.indices.push_back(k);
    }
  }
  // End caps.
  for (int end = 0; end < 2; ++end) {
    std::size_t i = end == 0 ? 0 : count - 1;
    Vector3 out = end == 0 ? (points[0] - points[1]).normalized()
                           : (points[count - 1] - points[count - 2]).normalized();
    // Each cap adds only its centre and borrows the rim from the side ring. With 5 points and 10
    // sides the stride is 11, the sides use vertices 0 to 54, the centres are 55 and 56, and the
    // last ring starts at 44.
    auto center = static_cast<std::uint32_t>(d.positions.size());
    d.positions.push_back(points[i]);
    d.normals.push_back(out);
    d.uvs.push_back({0.5f, end == 0 ? 0.0f : 1.0f});
    auto ring = static_cast<std::uint32_t>(i) * stride;
    for (int s = 0; s < sides; ++s) {
      auto v = static_cast<std::uint32_t>(s);
      d.indices.push_back(center);
      d.indices.push_back(ring + v);
      d.indices.push_back(ring + v + 1);
    }
  }
  Finish(d);
}

// `out` must not be the same vector as `points`, since it is cleared before they are read. Without
// duplicates the result has 1 + (n - 1) * subdivisions points: 4 points at 5 subdivisions give 16.
void PrimitiveMeshes::SmoothCurve(const std::vector<Vector3>& points, int subdivisions,
                                  std::vector<Vector3>& out) {
  out.clear();
  const std::size_t n = points.size();
  if (n == 0) return;
  subdivisions = std::max(1, subdivisions);
  out.push_back(points[0]);
  // Knot spacing: the square root of the chord length. Coincident neighbours would divide by zero.
  auto knot = [](Vector3 a, Vector3 b) { return std::max(std::sqrt(Vector3::Distance(a, b)), 1e-4f); };
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Vector3 p1 = points[i], p2 = points[i + 1];
    // Only the span is skipped. A duplicate can still turn up as the outer neighbour of the next
    // span, where the minimum in `knot` keeps the divisors above zero.
    if (Vector3::Distance(p1, p2) < 1e-6f) continue;
    // The ends have no outer neighbour: mirror the first and last spans.
    const Vector3 p0 = i > 0 ? points[i - 1] : p1 * 2.0f - p2;
    // Mirroring p1 = (1,0,0) and p2 = (3,0,0) puts the missing p0 at (-1,0,0) and the missing p3
    // at (5,0,0).
    const Vector3 p3 = i + 2 < n ? points[i + 2] : p2 * 2.0f - p1;
    const float t0 = 0, t1 = t0 + knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
    // Starts at 1 because p1 is already in `out`; p2 is appended exactly after the loop, free of
    // rounding.
    for (int s = 1; s < subdivisions; ++s) {
      const float t = t1 + (t2 - t1) * static_cast<float>(s) / static_cast<float>(subdivisions);
      // Repeated linear blending: three blends along the spans, two across pairs of spans, then
      // one final blend. At t = t1 both a1 and a2 equal p1, so the curve meets its points.
      const Vector3 a1 = p0 * ((t1 - t) / (t1 - t0)) + p1 * ((t - t0) / (t1 - t0));
      const Vector3 a2 = p1 * ((t2 - t) / (t2 - t1)) + p2 * ((t - t1) / (t2 - t1));
      const Vector3 a3 = p2 * ((t3 - t) / (t3 - t2)) + p3 * ((t - t2) / (t3 - t2));
      const Vector3 b1 = a1 * ((t2 - t) / (t2 - t0)) + a2 * ((t - t0) / (t2 - t0));
      const Vector3 b2 = a2 * ((t3 - t) / (t3 - t1)) + a3 * ((t - t1) / (t3 - t1));
      out.push_back(b1 * ((t2 - t) / (t2 - t1)) + b2 * ((t - t1) / (t2 - t1)));
    }
    out.push_back(p2);
  }
}

// The indices must be below the vertex count, as nothing is checked here; FromMesh filters them
// beforehand.
void PrimitiveMeshes::ComputeNormals(MeshData& d) {
  d.normals.assign(d.positions.size(), Vector3::zero());
  for (std::size_t t = 0; t + 2 < d.indices.size(); t += 3) {
    std::uint32_t a = d.indices[t], b = d.indices[t + 1], c = d.indices[t + 2];
    // Left unnormalized on purpose: the cross product's length is twice the triangle's area, which
    // supplies the weighting.
    Vector3 n = Vector3::Cross(d.positions[b] - d.positions[a], d.positions[c] - d.positions[a]);
    d.normals[a] += n;
    d.normals[b] += n;
    d.normals[c] += n;
  }
  // A vertex without triangles, or whose face normals cancel out, has no direction to normalize
  // and gets up.
  for (auto& n : d.normals) n = n.sqrMagnitude() > 1e-20f ? n.normalized() : Vector3::up();
}

}  // namespace engine

/*
 * Checks the geometry that the mesh builders produce: primitives, blended mesh assets, rope tubes
 * and the smooth curves through rope particles. Expected values are worked out by hand from small
 * inputs, and vertices are addressed by their place in the output, so the tests also fix the
 * vertex order of tubes and curves. Several cases feed in damaged or degenerate data, where the
 * result must stay finite and its indices within the vertices. The builders that write into a
 * caller's storage are called again on used storage to show that nothing old remains.
 */
#include <gtest/gtest.h>

#include "tests/support/MathExpect.h"

#include <cmath>

#include "engine/render/PrimitiveMeshes.h"

using namespace engine;

namespace {

using testing_support::Vec3Near;

struct Extent {
  // Starts inside out so that the first point sets both corners.
  Vector3 min{1e9f, 1e9f, 1e9f}, max{-1e9f, -1e9f, -1e9f};
};

Extent Measure(const MeshData& d) {
  Extent e;
  for (const Vector3& p : d.positions)
    for (int i = 0; i < 3; ++i) {
      e.min[i] = std::min(e.min[i], p[i]);
      e.max[i] = std::max(e.max[i], p[i]);
    }
  return e;
}

}  // namespace

TEST(PrimitiveMeshes, ShapesHaveTheDocumentedSizesAndOutwardNormals) {
  struct Case {
    PrimitiveType type;
    Vector3 min, max;
  };
  const Case cases[] = {
      {PrimitiveType::Cube, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveType::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveType::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {PrimitiveType::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {PrimitiveType::Plane, {-5, 0, -5}, {5, 0, 5}},
      {PrimitiveType::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    MeshData d = PrimitiveMeshes::Build(c.type);
    ASSERT_FALSE(d.indices.empty());
    // Normals and texture coordinates must match the positions one for one, because the loop below
    // uses a single index for positions and normals.
    ASSERT_EQ(d.normals.size(), d.positions.size());
    ASSERT_EQ(d.uvs.size(), d.positions.size());
    Extent e = Measure(d);
    // A round shape reaches these limits only if it has vertices on or very near the axes; a
    // coarse mesh that misses them comes out too small.
    EXPECT_TRUE(Vec3Near(e.min, c.min, 2e-3f));
    EXPECT_TRUE(Vec3Near(e.max, c.max, 2e-3f));
    for (std::uint32_t i : d.indices) ASSERT_LT(i, d.positions.size());
    for (std::size_t i = 0; i < d.positions.size(); ++i) {
      EXPECT_NEAR(d.normals[i].magnitude(), 1.0f, 1e-4f);
      if (c.type == PrimitiveType::Plane) {
        EXPECT_EQ(d.normals[i], Vector3::up());
      } else if (c.type == PrimitiveType::Quad) {
        EXPECT_EQ(d.normals[i], Vector3::back());  // faces -Z
      } else if (d.positions[i].sqrMagnitude() > 1e-6f) {
        // These shapes are convex and centred on the origin, so an outward normal has a positive
        // dot product with its own position. A vertex at the origin has no such direction and is
        // skipped above.
        EXPECT_GT(Vector3::Dot(d.normals[i], d.positions[i]), 0.0f)
            << "normal points inwards at vertex " << i;
      }
    }
  }
}

TEST(PrimitiveMeshes, BlendShapesMoveVerticesByWeight) {
  Mesh mesh;
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh.subMeshes = {{0, 1, 2}};
  mesh.blendShapes = {{"Fill", {{0, 0, 0}, {2, 0, 0}, {0, 4, 0}}}};
  const struct {
    float weight;
    Vector3 v1, v2;
  } cases[] = {{0, {1, 0, 0}, {0, 1, 0}}, {50, {2, 0, 0}, {0, 3, 0}}, {100, {3, 0, 0}, {0, 5, 0}}};
  // Weights are percentages of the stored offset: at 50 the second vertex moves by half of 2, from
  // x = 1 to 2, and the third by half of 4, from y = 1 to 3.
  for (const auto& c : cases) {
    MeshData d = PrimitiveMeshes::FromMesh(mesh, {c.weight});
    EXPECT_TRUE(Vec3Near(d.positions[1], c.v1, 1e-4f));
    EXPECT_TRUE(Vec3Near(d.positions[2], c.v2, 1e-4f));
    ASSERT_EQ(d.normals.size(), 3u);  // computed: the asset has none
    // The triangle lies in the XY plane, so its normal runs along Z; the sign is left open here.
    EXPECT_NEAR(std::fabs(d.normals[0].z), 1.0f, 1e-5f);
  }
}

TEST(PrimitiveMeshes, MalformedMeshAssetsNeverIndexPastTheVertices) {
  Mesh mesh;
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh.normals = {{0, 0, -1}};  // wrong count: ignored, recomputed
  // Read in threes: (0, 1, 2) is good, (0, 1, 7) points past the three vertices, (-1, 0, 1) is
  // negative and the last two indices don't make a triangle. One triangle, so three indices,
  // remains.
  mesh.subMeshes = {{0, 1, 2, 0, 1, 7, -1, 0, 1, 2, 1}, {}};
  mesh.blendShapes = {{"Short", {{1, 1, 1}}}};  // wrong count: ignored
  MeshData d = PrimitiveMeshes::FromMesh(mesh, {100, 100});
  // The empty submesh is kept with a count of 0, so the submeshes after it in an asset would keep
  // their numbers.
  ASSERT_EQ(d.subMeshes.size(), 2u);
  EXPECT_EQ(d.subMeshes[0].count, 3u);
  EXPECT_EQ(d.subMeshes[1].count, 0u);
  EXPECT_EQ(d.indices.size(), 3u);
  EXPECT_TRUE(Vec3Near(d.positions[1], {1, 0, 0}, 1e-4f));
  EXPECT_EQ(d.normals.size(), 3u);
}

TEST(PrimitiveMeshes, TubeFollowsItsPointsAtItsRadius) {
  const std::vector<Vector3> points = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {2, 2, 1}};
  const float radius = 0.1f;
  const int sides = 8;
  MeshData d = PrimitiveMeshes::Tube(points, radius, sides);
  // Each ring has one vertex more than there are sides, 9 here, so vertex s of ring i is at i * 9
  // + s. The size check above the loop is a lower bound, so a tube may have vertices beyond its
  // rings.
  const std::size_t ring = sides + 1;
  ASSERT_GE(d.positions.size(), points.size() * ring);
  for (std::size_t i = 0; i < points.size(); ++i)
    for (std::size_t s = 0; s < ring; ++s)
      EXPECT_NEAR(Vector3::Distance(d.positions[i * ring + s], points[i]), radius, 1e-4f);
  for (std::uint32_t i : d.indices) ASSERT_LT(i, d.positions.size());
  // One point gives no direction to build along, so the result has no triangles.
  EXPECT_TRUE(PrimitiveMeshes::Tube({{0, 0, 0}}, radius).indices.empty());
  // Coincident particles (a slack rope) must not produce NaNs.
  MeshData slack = PrimitiveMeshes::Tube({{0, 0, 0}, {0, 0, 0}, {0, 1, 0}}, radius);
  for (const Vector3& p : slack.positions)
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST(PrimitiveMeshes, TubeWithRadiiSwellsPointByPointAndLeansItsNormals) {
  const std::vector<Vector3> points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  const std::vector<float> radii = {0.1f, 0.3f, 0.3f, 0.1f};
  const int sides = 8;
  MeshData d;
  PrimitiveMeshes::Tube(points, radii, sides, d);
  const std::size_t ring = sides + 1;
  for (std::size_t i = 0; i < points.size(); ++i)
    for (std::size_t s = 0; s < ring; ++s) {
      // Every ring keeps its own radius even though its normals lean.
      EXPECT_NEAR(Vector3::Distance(d.positions[i * ring + s], points[i]), radii[i], 1e-4f);
      // Where the tube widens along +X its surface faces back (-X), where it narrows forwards.
      const float lean = d.normals[i * ring + s].x;
      if (i == 0) {
        // The radius grows by 0.2 over one unit, so a normal square to the surface has x of about
        // -0.196 at the first ring and +0.196 at the last. The limits of 0.05 ask for the right
        // direction, not the exact lean.
        EXPECT_LT(lean, -0.05f);
      } else if (i == 3) {
        EXPECT_GT(lean, 0.05f);
      }
    }
  // Four points with one radius don't match. The storage still holds the tube from above, so it
  // has to be cleared and not just left alone.
  PrimitiveMeshes::Tube(points, std::vector<float>{0.1f}, sides, d);
  EXPECT_TRUE(d.indices.empty()) << "one radius per point, or nothing";
}

TEST(PrimitiveMeshes, SmoothCurvePassesThroughEveryParticleAndBendsBetweenThem) {
  const std::vector<Vector3> points = {{0, 0, 0}, {1, -0.5f, 0}, {2, -0.7f, 0}, {3, -0.5f, 0}, {4, 0, 0}};
  std::vector<Vector3> curve;
  PrimitiveMeshes::SmoothCurve(points, 4, curve);
  // Four pieces per span and one closing point: 4 x 4 + 1 = 17. Particle i is therefore at i * 4,
  // and the middle of a span two further on.
  ASSERT_EQ(curve.size(), (points.size() - 1) * 4 + 1);
  for (std::size_t i = 0; i < points.size(); ++i) EXPECT_TRUE(Vec3Near(curve[i * 4], points[i], 1e-4f));
  // Between particles the curve sags below the straight chords of a hanging rope, not along them.
  for (std::size_t span = 0; span + 1 < points.size(); ++span) {
    const Vector3 mid = curve[span * 4 + 2], chord = (points[span] + points[span + 1]) * 0.5f;
    EXPECT_NEAR(mid.x, chord.x, 0.05f);
    EXPECT_LT(mid.y, chord.y - 1e-3f) << "span " << span;
  }
}

TEST(PrimitiveMeshes, SmoothCurveNeitherOvershootsBunchedParticlesNorMakesNaNs) {
  // A slack rope bunches some particles next to long spans: a uniform spline would swing back
  // and forth along the line here.
  const std::vector<Vector3> line = {{0, 0, 0}, {1, 0, 0},     {1.02f, 0, 0},
                                     {3, 0, 0}, {3.01f, 0, 0}, {5, 0, 0}};
  std::vector<Vector3> curve;
  PrimitiveMeshes::SmoothCurve(line, 4, curve);
  for (std::size_t i = 1; i < curve.size(); ++i) {
    EXPECT_NEAR(curve[i].y, 0, 1e-5f);
    // The input runs along +X, so x may not fall from one point to the next beyond rounding.
    EXPECT_GE(curve[i].x, curve[i - 1].x - 1e-4f) << "goes backwards at " << i;
  }
  // Duplicates are dropped, a lone point stays itself, and the output storage is reused.
  PrimitiveMeshes::SmoothCurve({{0, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 1, 0}}, 3, curve);
  // Without the duplicates two points are left, so one span of 3 pieces gives 4 points. The
  // earlier curve had 21, and none of those may remain.
  ASSERT_EQ(curve.size(), 4u);
  for (const Vector3& p : curve) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_TRUE(Vec3Near(curve.back(), {0, 1, 0}, 1e-4f));
  PrimitiveMeshes::SmoothCurve({{2, 3, 4}}, 3, curve);
  ASSERT_EQ(curve.size(), 1u);
  EXPECT_TRUE(Vec3Near(curve[0], {2, 3, 4}, 1e-4f));
}

TEST(PrimitiveMeshes, TubeRebuiltIntoTheSameStorageMatchesAFreshOne) {
  MeshData reused;
  // The longer tube comes first, so vertices or indices left over from it would make the
  // comparison fail.
  PrimitiveMeshes::Tube({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 0}, {4, 1, 0}}, 0.2f, 8, reused);
  const std::vector<Vector3> shorter = {{0, 0, 0}, {0, 1, 0}, {1, 2, 0}};
  PrimitiveMeshes::Tube(shorter, 0.1f, 8, reused);
  const MeshData fresh = PrimitiveMeshes::Tube(shorter, 0.1f, 8);
  // Compared exactly, which works because both builds do the same arithmetic on the same input.
  EXPECT_EQ(reused.positions, fresh.positions);
  EXPECT_EQ(reused.indices, fresh.indices);
  // The submesh has to be replaced on a rebuild, not added to the one from the first tube.
  ASSERT_EQ(reused.subMeshes.size(), 1u);
  EXPECT_EQ(reused.subMeshes[0].count, fresh.indices.size());
}

/*
 * Finds where a world point lies on a mesh and how texels are stretched there. SetMesh unrolls the
 * indexed triangles into three corners each, SetPose moves them to world space, and Locate
 * searches all of them for the nearest point and blends its uv from the corner weights. Frame then
 * takes the triangle index Locate found and builds the matrix from texel offsets to world lengths
 * in that triangle's plane. Set the mesh before the pose, as a new mesh starts out unposed.
 */
#include "engine/paint/SurfaceMapper.h"

#include <cmath>
#include <cstring>

#include "engine/render/PrimitiveMeshes.h"

namespace engine {
namespace {

// The point of triangle abc nearest to p, with its barycentric weights (Ericson, Real-Time
// Collision Detection 5.1.5).
Vector3 ClosestOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c, float& wa, float& wb, float& wc) {
  const Vector3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
  // Behind both edges that leave a, so the corner itself is nearest. The tests for b and c below
  // work the same way.
  if (d1 <= 0 && d2 <= 0) return wa = 1, wb = 0, wc = 0, a;
  const Vector3 bp = p - b;
  const float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return wa = 0, wb = 1, wc = 0, b;
  // vc, vb and va are the unnormalised weights of c, b and a; one that is not positive puts p
  // beyond the edge opposite that corner.
  const float vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) {
    // Share of the way from a to b: d1 = 3 and d3 = -1 give 3 / 4, so b weighs 0.75 and a 0.25.
    const float v = d1 / (d1 - d3);
    return wa = 1 - v, wb = v, wc = 0, a + ab * v;
  }
  const Vector3 cp = p - c;
  const float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return wa = 0, wb = 0, wc = 1, c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) {
    const float w = d2 / (d2 - d6);
    return wa = 1 - w, wb = 0, wc = w, a + ac * w;
  }
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
    const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
    return wa = 0, wb = 1 - w, wc = w, b + (c - b) * w;
  }
  // p projects inside the triangle, so the three weights are positive and are scaled to sum to 1.
  const float denom = 1 / (va + vb + vc);
  const float v = vb * denom, w = vc * denom;
  return wa = 1 - v - w, wb = v, wc = w, a + ab * v + ac * w;
}

}  // namespace

Vector2 TexelFrame::TexelReach(float r) const {
  // The inverse takes world offsets to texels; a disc of radius r reaches r times the length of
  // each of its rows.
  const float det = m00 * m11 - m01 * m10;
  const float i00 = m11 / det, i01 = -m01 / det, i10 = -m10 / det, i11 = m00 / det;
  return {r * std::sqrt(i00 * i00 + i01 * i01), r * std::sqrt(i10 * i10 + i11 * i11)};
}

void SurfaceMapper::SetMesh(const MeshData& mesh) {
  local_.clear();
  uvs_.clear();
  // Forces the next SetPose to move the new corners even if the pose is the same as before.
  posed_ = false;
  if (mesh.uvs.size() != mesh.positions.size()) return;
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
    for (std::size_t k = 0; k < 3; ++k) {
      const std::uint32_t index = mesh.indices[i + k];
      local_.push_back(mesh.positions[index]);
      uvs_.push_back(mesh.uvs[index]);
    }
  world_ = local_;
}

void SurfaceMapper::SetPose(const Matrix4x4& localToWorld) {
  // Compares the matrix bit for bit, so even the smallest change moves the triangles again.
  if (posed_ && std::memcmp(&pose_.m, &localToWorld.m, sizeof pose_.m) == 0) return;
  pose_ = localToWorld;
  posed_ = true;
  for (std::size_t i = 0; i < local_.size(); ++i) world_[i] = localToWorld.MultiplyPoint(local_[i]);
}

bool SurfaceMapper::Locate(Vector3 p, SurfaceHit& hit) const {
  float best = -1;
  for (std::size_t i = 0; i + 2 < world_.size(); i += 3) {
    float wa, wb, wc;
    const Vector3 q = ClosestOnTriangle(p, world_[i], world_[i + 1], world_[i + 2], wa, wb, wc);
    const float d = (q - p).sqrMagnitude();
    // A negative best means nothing found yet; on a tie the earlier triangle stays. Squared
    // distances are enough to compare, so the root is taken once at the end.
    if (best >= 0 && d >= best) continue;
    best = d;
    hit.point = q;
    hit.uv = uvs_[i] * wa + uvs_[i + 1] * wb + uvs_[i + 2] * wc;
    hit.triangle = static_cast<int>(i / 3);
  }
  if (best < 0) return false;
  hit.distance = std::sqrt(best);
  return true;
}

bool SurfaceMapper::Frame(int triangle, int width, int height, TexelFrame& frame) const {
  const std::size_t i = static_cast<std::size_t>(triangle) * 3;
  if (triangle < 0 || i + 2 >= world_.size()) return false;
  const Vector3 e1 = world_[i + 1] - world_[i], e2 = world_[i + 2] - world_[i];
  const Vector3 n = Vector3::Cross(e1, e2);
  const float len1 = e1.magnitude();
  // The cross product's length is twice the triangle's area, so this refuses slivers as well as
  // coinciding corners.
  if (len1 <= 0 || n.sqrMagnitude() <= 1e-16f) return false;
  // The triangle's own plane: x along the first edge, y across it.
  const Vector3 tx = e1 / len1, ty = Vector3::Cross(n.normalized(), tx);
  const float q1x = len1, q1y = 0, q2x = Vector3::Dot(e2, tx), q2y = Vector3::Dot(e2, ty);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const Vector2 u1 = uvs_[i + 1] - uvs_[i], u2 = uvs_[i + 2] - uvs_[i];
  // Edges in texels: a uv step of 0.5 on a 256 wide canvas is 128.
  const Vector2 d1{u1.x * w, u1.y * h}, d2{u2.x * w, u2.y * h};
  const float det = d1.x * d2.y - d2.x * d1.y;
  // Uvs that collapse to a line or point have no inverse.
  if (std::fabs(det) < 1e-6f) return false;
  // Plane = Q * D^-1 * texels, where the columns of Q and D are the edges in each space.
  const float i00 = d2.y / det, i01 = -d2.x / det, i10 = -d1.y / det, i11 = d1.x / det;
  frame.m00 = q1x * i00 + q2x * i10;
  frame.m01 = q1x * i01 + q2x * i11;
  frame.m10 = q1y * i00 + q2y * i10;
  frame.m11 = q1y * i01 + q2y * i11;
  return true;
}

}  // namespace engine

/*
 * Expands a mesh source into hull points and converts it to and from a single JSON value. Ring and
 * RoundPoints build the round primitives; the flat-sided ones are listed corner by corner. Read
 * leaves at most one of primitive and asset set, and Write turns whichever is set back into its
 * name or resource path.
 */
#include "engine/fx/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kRing = 16, kLatitudes = 8;

void Ring(std::vector<Vector3>& out, float y, float radius) {
  // Stops before i reaches kRing, since a full turn would repeat the point at angle 0.
  for (int i = 0; i < kRing; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / kRing;
    out.push_back({radius * std::cos(a), y, radius * std::sin(a)});
  }
}

// A sphere of `radius` whose upper half is raised and lower half lowered by `lift` (a capsule's
// caps around its straight part).
void RoundPoints(std::vector<Vector3>& out, float radius, float lift) {
  out.push_back({0, radius + lift, 0});
  out.push_back({0, -radius - lift, 0});
  for (int k = 1; k < kLatitudes; ++k) {
    const float polar = kPi * static_cast<float>(k) / kLatitudes;
    const float r = radius * std::sin(polar), y = radius * std::cos(polar);
    // Compares whole numbers, so the equator (k = 4 of 8) is recognised exactly rather than by a
    // rounded cosine.
    if (2 * k < kLatitudes) {
      Ring(out, y + lift, r);
    } else if (2 * k > kLatitudes) {
      Ring(out, y - lift, r);
    } else {
      Ring(out, lift, radius);
      // With no lift both equator rings would coincide, so a sphere gets one: 2 + 7 * 16 = 114
      // points, against 130 for a capsule.
      if (lift > 0) Ring(out, -lift, radius);
    }
  }
}

}  // namespace

std::vector<Vector3> MeshSource::HullPoints() const {
  std::vector<Vector3> out;
  if (asset) {
    out = asset->vertices;
    auto key = [](const Vector3& v) { return std::tie(v.x, v.y, v.z); };
    // std::unique drops only neighbouring repeats, so equal positions are first brought together
    // by ordering on x, then y, then z.
    std::sort(out.begin(), out.end(), [&](const Vector3& a, const Vector3& b) { return key(a) < key(b); });
    out.erase(std::unique(out.begin(), out.end(),
                          [&](const Vector3& a, const Vector3& b) { return key(a) == key(b); }),
              out.end());
    return out;
  }
  if (!primitive) return out;
  switch (*primitive) {
    case PrimitiveType::Cube:
      for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
          for (float z : {-0.5f, 0.5f}) out.push_back({x, y, z});
      break;
    case PrimitiveType::Sphere:
      RoundPoints(out, 0.5f, 0);
      break;
    case PrimitiveType::Capsule:
      RoundPoints(out, 0.5f, 0.5f);
      break;
    case PrimitiveType::Cylinder:
      Ring(out, 1, 0.5f);
      Ring(out, -1, 0.5f);
      break;
    case PrimitiveType::Plane:
      for (float x : {-5.0f, 5.0f})
        for (float z : {-5.0f, 5.0f}) out.push_back({x, 0, z});
      break;
    case PrimitiveType::Quad:
      for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f}) out.push_back({x, y, 0});
      break;
  }
  return out;
}

void FieldCodec<MeshSource>::Read(const Json& j, MeshSource& m, ReadContext& ctx) {
  // Cleared first, so null also removes a mesh set earlier.
  m = {};
  if (j.is_null()) return;
  detail::Expect(j.is_string(), j, "a primitive name, a mesh resource path or null", ctx);
  const std::string name = j.get<std::string>();
  if (auto p = EnumFromString<PrimitiveType>(name)) {
    m.primitive = *p;
    return;
  }
  // The cast gives null for an asset that is not a Mesh.
  m.asset = std::dynamic_pointer_cast<Mesh>(LoadAssetForField(name, typeid(Mesh), ctx));
}

Json FieldCodec<MeshSource>::Write(const MeshSource& m, WriteContext&) {
  if (m.primitive) return EnumToString(*m.primitive);
  // A mesh without a resource path has nothing to refer to in a file, so it is written as null.
  if (m.asset && !m.asset->resourcePath().empty()) return m.asset->resourcePath();
  return nullptr;
}

void MeshRenderer::Reflect(FieldTable<MeshRenderer>& t) { t.Field("mesh", &MeshRenderer::mesh); }

TETHERED_COMPONENT(MeshRenderer)

}  // namespace engine

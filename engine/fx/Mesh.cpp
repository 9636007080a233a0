/*
 * Loads meshes from JSON and checks that their arrays agree before handing them out. Vertices are
 * read first, because their count is the measure for normals, uv, triangle indices and blend shape
 * offsets. Triangles come as several subMeshes or as one triangles list, and both pass through the
 * same index check. A mismatch is reported through the ReadContext under the key where it was
 * found.
 */
#include "engine/fx/Mesh.h"

#include <cmath>
#include <cstdint>

#include "engine/io/FieldTable.h"
#include "engine/io/FileRead.h"

namespace engine {

// Searches in order and returns -1 when absent; LoadFile also uses it to detect duplicate names.
int Mesh::GetBlendShapeIndex(const std::string& shapeName) const {
  for (std::size_t i = 0; i < blendShapes.size(); ++i)
    if (blendShapes[i].name == shapeName) return static_cast<int>(i);
  return -1;
}

Bounds Mesh::bounds() const {
  if (vertices.empty()) return {};
  // Seeded with the first vertex, as a box starting at the origin would always include the origin:
  // x values 2 and 5 must span 2 to 5, not 0 to 5.
  Bounds b(vertices[0], Vector3::zero());
  for (auto& v : vertices) b.Encapsulate(v);
  return b;
}

namespace {

// A missing key leaves `out` untouched, so the caller's default stands.
template <class T>
void ReadKey(const Json& j, const char* key, T& out, ReadContext& ctx) {
  auto it = j.find(key);
  if (it == j.end()) return;
  auto s = ctx.Enter(key);
  FieldCodec<T>::Read(*it, out, ctx);
}

// Indices are read here rather than as plain ints, so that 4294967296 is refused instead of
// wrapping round to vertex 0.
std::vector<int> ReadTriangles(const Json& j, std::size_t vertexCount, ReadContext& ctx) {
  detail::Expect(j.is_array(), j, "an array of vertex indices", ctx);
  std::vector<int> tris;
  tris.reserve(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    auto s = ctx.Enter(i);
    const Json& v = j[i];
    bool inside = false;
    std::size_t index = 0;
    if (v.is_number_unsigned()) {
      std::uint64_t u = v.get<std::uint64_t>();
      // Compared at full 64-bit width, before the value is narrowed.
      inside = u < vertexCount;
      index = static_cast<std::size_t>(u);
    } else if (v.is_number_float()) {
      double d = v.get<double>();
      // Accepts 2.0 as index 2 but refuses 2.5.
      detail::Expect(d == std::floor(d), v, "an integer index", ctx);
      inside = d >= 0 && d < static_cast<double>(vertexCount);
      // Converted only once the range is known, because casting a negative or oversized double to
      // an integer type is undefined.
      if (inside) index = static_cast<std::size_t>(d);
    } else {
      // `inside` stays false on this branch, so an integer gets the range error below and any
      // other type fails here.
      detail::Expect(v.is_number_integer(), v, "an integer index", ctx);  // negative ones land here
    }
    if (!inside)
      ctx.Fail("index " + v.dump() + " is outside the " + std::to_string(vertexCount) + " vertices");
    tris.push_back(static_cast<int>(index));
  }
  // Seven indices leave one over and fail; an empty list passes.
  if (tris.size() % 3 != 0)
    ctx.Fail("holds " + std::to_string(tris.size()) + " indices, not a whole number of triangles");
  return tris;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::LoadFile(const std::string& file) {
  Json j = ReadJsonFile(file);
  ReadContext ctx(file);
  if (!j.is_object()) ctx.Fail(std::string("expected a mesh object, found ") + j.type_name());
  auto mesh = std::make_shared<Mesh>();
  ReadKey(j, "vertices", mesh->vertices, ctx);
  ReadKey(j, "normals", mesh->normals, ctx);
  ReadKey(j, "uv", mesh->uv, ctx);
  const std::size_t n = mesh->vertices.size();
  // Empty normals are allowed and mean the mesh has none; otherwise there must be one per vertex.
  // The same goes for uv.
  if (!mesh->normals.empty() && mesh->normals.size() != n) {
    auto s = ctx.Enter("normals");
    ctx.Fail("has " + std::to_string(mesh->normals.size()) + " entries for " + std::to_string(n) +
             " vertices");
  }
  if (!mesh->uv.empty() && mesh->uv.size() != n) {
    auto s = ctx.Enter("uv");
    ctx.Fail("has " + std::to_string(mesh->uv.size()) + " entries for " + std::to_string(n) + " vertices");
  }

  // When both keys are present subMeshes wins and triangles is not read; with neither, the mesh
  // has no sub-meshes.
  if (auto it = j.find("subMeshes"); it != j.end()) {
    auto s = ctx.Enter("subMeshes");
    detail::Expect(it->is_array(), *it, "an array of triangle lists", ctx);
    for (std::size_t i = 0; i < it->size(); ++i) {
      auto si = ctx.Enter(i);
      mesh->subMeshes.push_back(ReadTriangles((*it)[i], n, ctx));
    }
  } else if (auto t = j.find("triangles"); t != j.end()) {
    auto s = ctx.Enter("triangles");
    mesh->subMeshes.push_back(ReadTriangles(*t, n, ctx));
  }

  if (auto it = j.find("blendShapes"); it != j.end()) {
    auto s = ctx.Enter("blendShapes");
    if (!it->is_array()) ctx.Fail(std::string("expected an array of blend shapes, found ") + it->type_name());
    for (std::size_t i = 0; i < it->size(); ++i) {
      auto si = ctx.Enter(i);
      const Json& shape = (*it)[i];
      if (!shape.is_object())
        ctx.Fail(std::string("expected a blend shape object, found ") + shape.type_name());
      BlendShape b;
      ReadKey(shape, "name", b.name, ctx);
      ReadKey(shape, "deltaVertices", b.deltaVertices, ctx);
      if (b.name.empty()) ctx.Fail("a blend shape needs a name");
      // Checked before the push, so the shape is not compared with itself.
      if (mesh->GetBlendShapeIndex(b.name) >= 0) ctx.Fail("blend shape '" + b.name + "' is defined twice");
      // Unlike normals, offsets are not optional: a shape without deltaVertices fails unless the
      // mesh has no vertices.
      if (b.deltaVertices.size() != n)
        ctx.Fail("blend shape '" + b.name + "' has " + std::to_string(b.deltaVertices.size()) +
                 " offsets for " + std::to_string(n) + " vertices");
      mesh->blendShapes.push_back(std::move(b));
    }
  }
  return mesh;
}

}  // namespace engine

#pragma once
#include <memory>
#include <optional>

#include "engine/core/EnumNames.h"
#include "engine/fx/Mesh.h"
#include "engine/fx/Renderer.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/io/JsonFwd.h"

namespace engine {

// Built-in shapes, with the usual sizes: cube 1, sphere diameter 1, capsule and cylinder 2 high
// and 1 wide, plane 10 x 10 facing +Y, quad 1 x 1 facing -Z.
enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

// What a MeshRenderer draws: a built-in shape or a mesh asset. In files, "mesh" is a primitive's
// name ("Cube"), a mesh resource path ("Meshes/Lamp"), or null; primitive names win.
struct MeshSource {
  std::optional<PrimitiveType> primitive;
  std::shared_ptr<Mesh> asset;

  bool empty() const { return !primitive && !asset; }
  bool operator==(const MeshSource&) const = default;

  // Points whose convex hull is the shape, in its local space: a mesh's vertices without repeats,
  // a primitive's corners (round shapes as rings of 16 points every 22.5 degrees of latitude, so
  // the hull is within 2 % of the surface). Empty for no mesh.
  std::vector<Vector3> HullPoints() const;
};

template <>
struct FieldCodec<MeshSource> {
  static void Read(const Json& j, MeshSource& m, ReadContext& ctx);
  static Json Write(const MeshSource& m, WriteContext& ctx);
};

class MeshRenderer : public Renderer {
 public:
  MeshSource mesh;

  void SetPrimitive(PrimitiveType p) { mesh = {p, nullptr}; }
  void SetMesh(std::shared_ptr<Mesh> m) { mesh = {std::nullopt, std::move(m)}; }

  TETHERED_BASE(Renderer);
  static void Reflect(FieldTable<MeshRenderer>& t);
};

}  // namespace engine

TETHERED_ENUM_NAMES(engine::PrimitiveType, {"Sphere", engine::PrimitiveType::Sphere},
                    {"Capsule", engine::PrimitiveType::Capsule},
                    {"Cylinder", engine::PrimitiveType::Cylinder}, {"Cube", engine::PrimitiveType::Cube},
                    {"Plane", engine::PrimitiveType::Plane}, {"Quad", engine::PrimitiveType::Quad})

#include "engine/fx/MeshRenderer.h"

#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"

namespace engine {

void FieldCodec<MeshSource>::Read(const Json& j, MeshSource& m, ReadContext& ctx) {
  m = {};
  if (j.is_null()) return;
  detail::Expect(j.is_string(), j, "a primitive name, a mesh resource path or null", ctx);
  const std::string name = j.get<std::string>();
  if (auto p = EnumFromString<PrimitiveType>(name)) {
    m.primitive = *p;
    return;
  }
  m.asset = std::dynamic_pointer_cast<Mesh>(LoadAssetForField(name, typeid(Mesh), ctx));
}

Json FieldCodec<MeshSource>::Write(const MeshSource& m, WriteContext&) {
  if (m.primitive) return EnumToString(*m.primitive);
  if (m.asset && !m.asset->resourcePath().empty()) return m.asset->resourcePath();
  return nullptr;
}

void MeshRenderer::Reflect(FieldTable<MeshRenderer>& t) { t.Field("mesh", &MeshRenderer::mesh); }

TETHERED_COMPONENT(MeshRenderer)

}  // namespace engine

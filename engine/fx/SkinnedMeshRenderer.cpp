/*
 * Stores blend shape weights in a list that may be shorter than the mesh's set of shapes.
 * SetBlendShapeWeight lengthens it when needed, and GetBlendShapeWeight returns 0 for an index
 * outside it.
 */
#include "engine/fx/SkinnedMeshRenderer.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"

namespace engine {

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  const bool outside = index < 0 || (sharedMesh && index >= sharedMesh->blendShapeCount());
  if (outside) {
    std::string who = gameObject() ? gameObject()->path() : name();
    Debug::LogError("SkinnedMeshRenderer on '" + who + "': blend shape index " + std::to_string(index) +
                    " is out of range (the mesh has " +
                    std::to_string(sharedMesh ? sharedMesh->blendShapeCount() : 0) + ")");
    return;
  }
  // Setting index 3 on an empty list makes four entries, the first three 0.
  if (static_cast<std::size_t>(index) >= weights_.size())
    weights_.resize(static_cast<std::size_t>(index) + 1, 0.0f);
  weights_[static_cast<std::size_t>(index)] = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= weights_.size()) return 0.0f;
  return weights_[static_cast<std::size_t>(index)];
}

void SkinnedMeshRenderer::Reflect(FieldTable<SkinnedMeshRenderer>& t) {
  t.Field("mesh", &SkinnedMeshRenderer::sharedMesh);
  // This setter replaces the whole list without consulting the mesh, so the weights do not depend
  // on the mesh being read first.
  t.Property("blendShapeWeights", &SkinnedMeshRenderer::blendShapeWeights,
             &SkinnedMeshRenderer::SetBlendShapeWeights);
}

TETHERED_COMPONENT(SkinnedMeshRenderer)

}  // namespace engine

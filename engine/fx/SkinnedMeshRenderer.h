#pragma once
#include <memory>
#include <vector>

#include "engine/fx/Mesh.h"
#include "engine/fx/Renderer.h"

namespace engine {

// A mesh whose blend shapes are mixed in by weight (0..100 each, as the art tools export them).
class SkinnedMeshRenderer : public Renderer {
 public:
  std::shared_ptr<Mesh> sharedMesh;

  // An index outside the mesh's blend shapes is logged as an error and changes nothing. Without
  // a mesh there is nothing to check against, so any index from 0 is kept.
  void SetBlendShapeWeight(int index, float weight);
  float GetBlendShapeWeight(int index) const;
  const std::vector<float>& blendShapeWeights() const { return weights_; }
  void SetBlendShapeWeights(const std::vector<float>& w) { weights_ = w; }

  TETHERED_BASE(Renderer);
  static void Reflect(FieldTable<SkinnedMeshRenderer>& t);

 private:
  std::vector<float> weights_;
};

}  // namespace engine

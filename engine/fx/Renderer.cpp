/*
 * Manages material slots and gives a renderer its own material instances on demand. InstanceAt
 * puts the new instance into sharedMaterials itself and records it in instances_, so later calls
 * find it through HasInstance and return the same object. The record is weak, so it never keeps a
 * replaced instance alive.
 */
#include "engine/fx/Renderer.h"

#include <algorithm>

#include "engine/io/FieldTable.h"

namespace engine {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (sharedMaterials.empty()) sharedMaterials.resize(1);
  sharedMaterials[0] = std::move(m);
}

bool Renderer::HasInstance(std::size_t index) const {
  // An empty slot must be ruled out here: an expired weak pointer locks to null and would match it
  // below.
  if (index >= sharedMaterials.size() || !sharedMaterials[index]) return false;
  const Material* m = sharedMaterials[index].get();
  return std::any_of(instances_.begin(), instances_.end(),
                     [m](const std::weak_ptr<Material>& w) { return w.lock().get() == m; });
}

std::shared_ptr<Material> Renderer::InstanceAt(std::size_t index) {
  if (sharedMaterials.size() <= index) sharedMaterials.resize(index + 1);
  if (HasInstance(index)) return sharedMaterials[index];
  std::shared_ptr<Material> inst;
  if (sharedMaterials[index]) {
    inst = sharedMaterials[index]->Clone();
  } else {
    inst = std::make_shared<Material>();
    inst->SetName("Default-Material (Instance)");
  }
  // Instances whose slot was since reassigned are gone or belong to someone else now.
  std::erase_if(instances_, [](const std::weak_ptr<Material>& w) { return w.expired(); });
  instances_.push_back(inst);
  sharedMaterials[index] = inst;
  return inst;
}

std::shared_ptr<Material> Renderer::material() { return InstanceAt(0); }

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
  for (std::size_t i = 0; i < sharedMaterials.size(); ++i) InstanceAt(i);
  // This is the live slot list, not a copy, so later slot changes show through it.
  return sharedMaterials;
}

void Renderer::Reflect(FieldTable<Renderer>& t) {
  t.Field("materials", &Renderer::sharedMaterials);
  t.Field("sortingOrder", &Renderer::sortingOrder);
}

}  // namespace engine

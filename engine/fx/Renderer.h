#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/fx/Material.h"
#include "engine/io/FieldTableFwd.h"

namespace engine {

// What a renderer draws with: one material per slot (sub-mesh). `sharedMaterial(s)` are the
// assets as loaded, shared with every other user; `material(s)` give this renderer its own
// instances, made on first use, so a script can change them without touching anything else.
class Renderer : public Behaviour {
 public:
  std::vector<std::shared_ptr<Material>> sharedMaterials;
  int sortingOrder = 0;

  std::shared_ptr<Material> sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials[0];
  }
  void SetSharedMaterial(std::shared_ptr<Material> m);

  // This renderer's instance for slot 0 (a fresh default material when the slot is empty).
  std::shared_ptr<Material> material();
  // Assigns slot 0. The next material() still makes an instance unless `m` is one this renderer
  // made, so a material given here is never changed behind its other users' backs.
  void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
  // Instances for every slot.
  const std::vector<std::shared_ptr<Material>>& materials();

  // True when slot `index` holds an instance this renderer made.
  bool HasInstance(std::size_t index) const;

  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<Renderer>& t);

 private:
  std::shared_ptr<Material> InstanceAt(std::size_t index);
  std::vector<std::weak_ptr<Material>> instances_;
};

}  // namespace engine

#pragma once
#include <memory>
#include <vector>

#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"
#include "engine/math/Color.h"
#include "game/core/MyTimer.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

// A patch of dirt that the water washes off: every particle hit, at most one each 0.06 s, makes it
// fainter; once it is down to 0.3 opacity the next hit cleans it, which counts as a win condition.
class DirtAction : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<DirtAction>& t);

  // How much each hit cleans.
  float CleanSpeed = 0.5f;
  // When clean, stay active and fully transparent instead of going away.
  bool ActiveSelf = false;
  // Every material of the object's renderers, faded together.
  std::vector<std::shared_ptr<engine::Material>> materials;
  // The current colour; its alpha is the dirt's opacity.
  engine::Color color;
  MyTimer CleanTimer{0.06f};

  bool clean() const { return clean_; }

  void Awake() override;
  void Update() override;
  void OnParticleCollision(engine::GameObject* other) override;

 private:
  void CleanStep();

  static constexpr float cleanExtent = 0.1f;
  bool clean_ = false;
};

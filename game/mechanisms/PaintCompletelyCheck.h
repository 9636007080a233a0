#pragma once
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"

namespace engine {
class Material;
class PaintChangeCounter;
class Sprite;
}  // namespace engine

// A painting level's goal: watches the change counters of the painted surface and, once more
// than WinRate of it is done, shows the finished surface (its first child) in place of itself and
// reports the win condition. Until then its own material blinks, so the player sees what to paint.
class PaintCompletelyCheck : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<PaintCompletelyCheck>& t);

  // Count the unchanged part instead of the changed part.
  bool Inverse = false;
  // The start hint for both pets.
  std::shared_ptr<engine::Sprite> HintSprite;
  // Counters whose ratios are combined; the counter on this object joins them on creation.
  std::vector<engine::Ref<engine::PaintChangeCounter>> SelfChange;
  // Last progress, 0 to 1.
  float ratio = 0;
  bool PaintCompletely = false;
  // This object's own material instance; its alpha blinks.
  std::shared_ptr<engine::Material> material;

  // Strictly more than this is done: 0.85 for the A/B group Default, else 0.9.
  float WinRate() const;

  void Awake() override;
  void OnDisable() override;
  void Update() override;

 private:
  void OnGameStart();
  void Complete();
};

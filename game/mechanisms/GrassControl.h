#pragma once
#include <memory>

#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"

namespace engine {
class Sprite;
}

// A field of wheat, its stalks the children of this object on the layer "Wheat". The cat's head
// mows the stalks the rope sweeps through (TouchMove); once fewer than EndCount are left standing
// the level ends: the pets stop, the camera looks down, the win condition follows 0.8 s later and
// the rest of the field goes.
class GrassControl : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<GrassControl>& t);

  std::shared_ptr<engine::Sprite> HintSprite;
  bool haveEnd = false;

  // 80 for the A/B group Default, else 20.
  int EndCount() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void OnGameStart();
  engine::Coroutine HideHint();
  void End();
};

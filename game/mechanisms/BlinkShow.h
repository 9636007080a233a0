#pragma once
#include <memory>
#include <vector>

#include "engine/fx/Material.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"
#include "engine/math/Color.h"

// A highlight that fades in and out: one material slot of every renderer below it blinks its alpha
// between 0.8 and 0 until the level is won.
class BlinkShow : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<BlinkShow>& t);

  int ChangeChannel = 1;
  std::vector<std::shared_ptr<engine::Material>> materials;
  engine::Color color = engine::Color::white();

  static constexpr float MaxAlpha = 0.8f;
  static constexpr float BlinkSeconds = 1.2f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnGameWin();

 private:
  float alpha_ = MaxAlpha;
};

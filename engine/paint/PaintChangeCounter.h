#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/math/Color.h"
#include "engine/paint/PaintCanvas.h"

namespace engine {

class PaintableSurface;

// Watches a surface (`surface`, else the one on its own object): the fraction, 0 to 1, of its
// texels that differ from `referenceColor` by more than `tolerance` (0..1 of a channel's range)
// in some channel. Counted in full once when it starts watching, then kept up to date by the
// painting itself, so reading it costs nothing.
class PaintChangeCounter : public Behaviour {
 public:
  Ref<PaintableSurface> surface;
  Color referenceColor = Color::white();
  float tolerance = 0;

  float ratio() const { return count_ ? count_->ratio() : 0.0f; }
  std::int64_t changed() const { return count_ ? count_->changed : 0; }
  std::int64_t total() const { return count_ ? count_->total : 0; }

  // The combined ratio of several counters: their changed texels over all their texels (empty
  // and missing counters add nothing).
  static float GetRatio(const std::vector<Ref<PaintChangeCounter>>& counters);

  void OnEnable() override;
  void OnDisable() override;

  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<PaintChangeCounter>& t);

 private:
  std::shared_ptr<ChangeCount> count_;
  Ref<PaintableSurface> watched_;
};

}  // namespace engine

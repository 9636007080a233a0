/*
 * Ties a ChangeCount to a surface's canvas while the component is enabled. Enabling builds a new
 * count and attaches it, and the canvas then keeps the numbers current as it paints; disabling
 * detaches the count but keeps it for reading.
 */
#include "engine/paint/PaintChangeCounter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/paint/PaintableSurface.h"

namespace engine {

void PaintChangeCounter::Reflect(FieldTable<PaintChangeCounter>& t) {
  t.Field("surface", &PaintChangeCounter::surface);
  t.Field("referenceColor", &PaintChangeCounter::referenceColor);
  t.Field("tolerance", &PaintChangeCounter::tolerance).Range(0, 1);
}

TETHERED_COMPONENT(PaintChangeCounter)

void PaintChangeCounter::OnEnable() {
  PaintableSurface* s = surface ? surface.get() : GetComponent<PaintableSurface>();
  if (!s) return;
  count_ = std::make_shared<ChangeCount>();
  count_->reference = Rgba8::From(referenceColor);
  // The count compares whole channel steps, so 0.5 becomes 127.5 and rounds to 128.
  count_->tolerance = static_cast<int>(std::lround(std::clamp(tolerance, 0.0f, 1.0f) * 255.0f));
  s->canvas().Attach(count_);
  watched_ = s;
}

void PaintChangeCounter::OnDisable() {
  // The last count stays readable; it is counted afresh when the counter watches again.
  if (PaintableSurface* s = watched_) s->canvas().Detach(count_.get());
  watched_ = nullptr;
}

float PaintChangeCounter::GetRatio(const std::vector<Ref<PaintChangeCounter>>& counters) {
  std::int64_t changed = 0, total = 0;
  for (const auto& c : counters) {
    if (!c) continue;
    changed += c->changed();
    total += c->total();
  }
  // Weighs by texels instead of averaging ratios: 50 of 100 and 0 of 300 give 50 / 400 = 0.125.
  return total > 0 ? static_cast<float>(static_cast<double>(changed) / static_cast<double>(total)) : 0.0f;
}

}  // namespace engine

#pragma once
#include "engine/core/Component.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// Lays the active children of its element out in equal cells, row by row from the top left, in
// hierarchy order: `constraintCount` columns (0: as many as fit the width), cells of `cellSize`
// `spacing` apart inside `padding` (left, right, top, bottom). The block of columns is centred in
// the width left over. Children are anchored to the top-left corner and sized to the cell; the
// layout is made again every frame before the late updates, and at once by SetLayout.
class GridLayoutGroup final : public Behaviour {
 public:
  Vector2 cellSize{100, 100};
  Vector2 spacing;
  Vector4 padding;  // left, right, top, bottom
  int constraintCount = 0;

  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<GridLayoutGroup>& t);

  // Columns for the element's current width and the number of active children.
  int columns() const;
  int rows() const;
  // The size that holds every row and column with the padding, for the current width.
  Vector2 PreferredSize() const;
  void SetLayout();

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  int activeChildren() const;
};

}  // namespace engine

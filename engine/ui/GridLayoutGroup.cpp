/*
 * Works out how many columns and rows the active children need and places each child in its cell,
 * on enabling and on each update. SetLayout and PreferredSize both take their columns from
 * columns(), so the size reported matches the cells placed.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Must skip the same children as SetLayout, or the row count would not fit the cells laid out.
int GridLayoutGroup::activeChildren() const {
  int n = 0;
  const Transform* t = transform();
  for (int i = 0; i < t->childCount(); ++i)
    if (t->GetChild(i)->gameObject()->activeSelf()) ++n;
  return n;
}

int GridLayoutGroup::columns() const {
  if (constraintCount > 0) return constraintCount;
  const RectTransform* rt = GetComponent<RectTransform>();
  const float width = (rt ? rt->rect().width : 0) - padding.x - padding.y;
  const float step = cellSize.x + spacing.x;
  // n cells have n - 1 gaps, so one gap is added to the width before dividing: width 320, cells of
  // 100 and spacing 10 give 330 / 110 = 3. A step of 0 or less would break the division and gives
  // one column.
  const int fit = step > 0 ? static_cast<int>(std::floor((width + spacing.x) / step)) : 1;
  return std::max(1, fit);
}

int GridLayoutGroup::rows() const {
  const int cols = columns();
  // Rounds up: 7 children in 3 columns give 9 / 3 = 3 rows; no children give 0.
  return (activeChildren() + cols - 1) / cols;
}

Vector2 GridLayoutGroup::PreferredSize() const {
  // Columns left empty do not count: 2 children in a grid of 5 ask for the width of 2 cells.
  const int cols = std::min(columns(), std::max(1, activeChildren()));
  const int r = rows();
  auto span = [](int n, float cell, float gap) { return n > 0 ? n * cell + (n - 1) * gap : 0.0f; };
  return {padding.x + padding.y + span(cols, cellSize.x, spacing.x),
          padding.z + padding.w + span(r, cellSize.y, spacing.y)};
}

void GridLayoutGroup::SetLayout() {
  RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return;
  const int cols = columns();
  const float block = cols * cellSize.x + (cols - 1) * spacing.x;
  const float inner = rt->rect().width - padding.x - padding.y;
  // Half the spare width goes on the left: inner 350 and block 320 give 15. A block too wide
  // starts at the padding and overflows to the right.
  const float left = padding.x + std::max(0.0f, inner - block) * 0.5f;
  const Transform* t = transform();
  int index = 0;
  for (int i = 0; i < t->childCount(); ++i) {
    GameObject* child = t->GetChild(i)->gameObject();
    if (!child->activeSelf()) continue;
    RectTransform* cell = RectTransform::Ensure(child);
    const int col = index % cols, row = index / cols;
    ++index;
    cell->anchorMin = cell->anchorMax = {0, 1};
    cell->sizeDelta = cellSize;
    const float x = left + col * (cellSize.x + spacing.x);
    const float y = padding.z + row * (cellSize.y + spacing.y);
    // y counts down from the top while positions count up, hence the minus. The pivot is what gets
    // placed: a first cell of 100 by 100 with a centred pivot, left and y both 0, lands at (50,
    // -50).
    cell->SetAnchoredPosition({x + cell->pivot.x * cellSize.x, -(y + (1 - cell->pivot.y) * cellSize.y)});
  }
}

void GridLayoutGroup::Awake() { RectTransform::Ensure(gameObject()); }
void GridLayoutGroup::OnEnable() { SetLayout(); }
void GridLayoutGroup::Update() { SetLayout(); }

void GridLayoutGroup::Reflect(FieldTable<GridLayoutGroup>& t) {
  t.Field("cellSize", &GridLayoutGroup::cellSize)
      .Field("spacing", &GridLayoutGroup::spacing)
      .Field("padding", &GridLayoutGroup::padding)
      .Field("constraintCount", &GridLayoutGroup::constraintCount);
}

TETHERED_COMPONENT(GridLayoutGroup)

}  // namespace engine

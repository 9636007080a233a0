// The grid layout, the content fitter and the clipping mask: a scroll view whose list is laid out
// by a grid, grows with what it holds and is neither seen nor tapped outside its viewport.
#include <gtest/gtest.h>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiFixture.h"

using namespace ui_test;

namespace {

Vector2 CentreOf(const GameObject* go) {
  const Vector3 p = go->GetComponent<RectTransform>()->worldCenter();
  return {p.x, p.y};
}

// A 700-wide element at the screen's centre with `n` children laid out by a grid.
class Grid : public UiTest {
 protected:
  void Make(int n) {
    holder = Element("Grid", root(), {0, 0}, {700, 600});
    grid = holder->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {200, 100};
    grid->spacing = {20, 10};
    grid->padding = {10, 10, 30, 40};
    for (int i = 0; i < n; ++i)
      cells.push_back(Element("Cell", holder->transform(), {0, 0}, {5, 5})->gameObject());
  }
  RectTransform* holder = nullptr;
  GridLayoutGroup* grid = nullptr;
  std::vector<GameObject*> cells;
};

}  // namespace

TEST_F(Grid, PlacesActiveChildrenRowByRowFromTheTopLeftInCentredColumns) {
  // The holder's top edge is at y 1260 and its left edge at x 190.
  struct Case {
    int constraint, columns;
    float firstX;  // centre of the first column on screen
  } cases[] = {
      {3, 3, 190 + 10 + 20 + 100},   // 3 columns of 200 + 2 gaps fill 640 of the 680 inside: 20 each side
      {2, 2, 190 + 10 + 130 + 100},  // 420 wide: 130 each side
      {0, 3, 190 + 10 + 20 + 100},   // as many as fit in 680: three
  };
  Make(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.constraint);
    grid->constraintCount = c.constraint;
    RunFrames(1);
    EXPECT_EQ(grid->columns(), c.columns);
    for (int i = 0; i < 5; ++i) {
      const int col = i % c.columns, row = i / c.columns;
      EXPECT_NEAR(CentreOf(cells[i]).x, c.firstX + col * 220, 1e-3f) << i;
      EXPECT_NEAR(CentreOf(cells[i]).y, 1260 - 30 - 50 - row * 110, 1e-3f) << i;
      EXPECT_EQ(cells[i]->GetComponent<RectTransform>()->rect().size(), (Vector2{200, 100}));
    }
  }
  // A hidden child leaves no hole: the next one takes its cell.
  grid->constraintCount = 3;
  cells[1]->SetActive(false);
  RunFrames(1);
  EXPECT_NEAR(CentreOf(cells[2]).x, 190 + 10 + 20 + 100 + 220, 1e-3f);
  EXPECT_EQ(grid->rows(), 2);
  EXPECT_EQ(grid->PreferredSize(), (Vector2{10 + 10 + 640, 30 + 40 + 210}));
}

TEST_F(Grid, FitterSizesTheContentToItsRowsAndTheScrollViewReachesTheLast) {
  Make(0);
  Image* view = Box("View", root(), {0, 0}, {700, 300});
  view->gameObject()->AddComponent<RectMask2D>();
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  holder->transform()->SetParent(view->transform(), false);
  holder->anchorMin = {0, 1};
  holder->anchorMax = {1, 1};
  holder->pivot = {0.5f, 1};
  holder->sizeDelta = {0, 0};
  holder->SetAnchoredPosition({0, 0});
  auto* fitter = holder->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->verticalFit = FitMode::PreferredSize;
  scroll->content = holder;
  scroll->horizontal = false;
  scroll->movementType = MovementType::Clamped;
  grid->constraintCount = 3;
  for (int i = 0; i < 9; ++i)
    cells.push_back(Element("Cell", holder->transform(), {0, 0}, {5, 5})->gameObject());
  RunFrames(1);
  EXPECT_NEAR(holder->rect().height, 30 + 40 + 3 * 100 + 2 * 10, 1e-3f);
  EXPECT_NEAR(holder->rect().width, 700, 1e-3f) << "the other axis keeps its anchors' size";
  scroll->SetVerticalNormalizedPosition(0);
  RunFrames(1);
  // The last row's bottom (40 above the content's bottom) is inside the view (bottom at 810).
  EXPECT_NEAR(CentreOf(cells[8]).y, 810 + 40 + 50, 1e-3f);
  cells[8]->SetActive(false);
  cells[7]->SetActive(false);
  cells[6]->SetActive(false);
  RunFrames(1);
  EXPECT_NEAR(holder->rect().height, 30 + 40 + 2 * 100 + 10, 1e-3f) << "hidden children take no row";
}

TEST_F(UiTest, MaskClipsDrawingAndPointersToItsRectangle) {
  Image* view = Box("View", root(), {0, 0}, {400, 300});  // x 340..740, y 810..1110
  auto* mask = view->gameObject()->AddComponent<RectMask2D>();
  Button* inside = MakeButton("Inside", view->transform(), {0, 100}, {200, 100});   // y 1010..1110
  Button* across = MakeButton("Across", view->transform(), {0, -150}, {200, 100});  // y 710..810
  Button* outside = MakeButton("Outside", view->transform(), {0, -300}, {200, 100});
  RunFrames(1);
  Click({540, 1060});
  Click({540, 760});
  Click({540, 660});
  EXPECT_EQ(clicks, std::vector<std::string>{"Inside"});
  // The clip in each element's own space: it holds all of the one inside and misses the one
  // below (its rectangle is -50..50 high).
  const auto r = [](Button* b) { return b->GetComponent<RectTransform>(); };
  EXPECT_EQ(RectMask2D::ClipRectIn(r(inside)), (Rect{-200, -250, 400, 300}));
  EXPECT_EQ(RectMask2D::ClipRectIn(r(outside)), (Rect{-200, 150, 400, 300}));
  EXPECT_EQ(RectMask2D::ClipRectIn(view->GetComponent<RectTransform>()), (Rect{-200, -150, 400, 300}));
  EXPECT_EQ(RectMask2D::ClipRectIn(view->transform()->parent()->GetComponent<RectTransform>()), std::nullopt);
  // Nested masks clip to their overlap.
  auto* inner = Element("Inner", view->transform(), {-150, 0}, {300, 1000});
  inner->gameObject()->AddComponent<RectMask2D>();
  across->transform()->SetParent(inner->transform(), false);
  RunFrames(1);
  // It sits at (390, 810); the overlap is x 340..540, y 810..1110.
  EXPECT_EQ(RectMask2D::ClipRectIn(r(across)), (Rect{-50, 0, 200, 300}));
  mask->SetEnabled(false);
  clicks.clear();
  Click({540, 660});
  EXPECT_EQ(clicks, std::vector<std::string>{"Outside"}) << "a disabled mask clips nothing";
}

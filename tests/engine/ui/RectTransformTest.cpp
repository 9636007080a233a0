/*
 * Checks that anchors, pivot, size and anchored position put an element where expected on screen,
 * and that screen points convert back into its local space. Tests build elements under the
 * fixture's 1080 by 1920 canvas, change a parent, the screen or a camera, call
 * Canvas::ForceUpdateCanvases and then compare world corners. In the overlay tests world units are
 * screen pixels, so expected values can be worked out by hand from the screen centre (540, 960).
 * The camera test projects through the camera first.
 */
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/SerializeContext.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransformUtility.h"
#include "tests/engine/ui/UiFixture.h"

namespace ui_test {
namespace {

void ExpectNear(Vector2 a, Vector2 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
}

// Corner 0 is the bottom left and corner 2 the top right. They are the minimum and maximum only
// while the element is not rotated, which holds for the callers here.
Vector2 WorldMin(const RectTransform* rt) {
  Vector3 c[4];
  rt->GetWorldCorners(c);
  return {c[0].x, c[0].y};
}
Vector2 WorldMax(const RectTransform* rt) {
  Vector3 c[4];
  rt->GetWorldCorners(c);
  return {c[2].x, c[2].y};
}

// The parent panel covers x 440..840, y 910..1110 on screen.
TEST_F(UiTest, AnchorsPivotAndSizePlaceElementsInScreenPixels) {
  // The first five vectors are the input, and min and max are the expected screen corners.
  // Top-right corner, for example: the anchor is the panel's corner (840, 1110), the offset -5
  // puts the pivot at (835, 1105), and a size of 50 by 30 reaches back to (785, 1075). With split
  // anchors sizeDelta is added to the anchored span: 400 - 20 = 380 wide for the inset case.
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Vector2 min, max;
  };
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {590, 985}, {690, 1035}},
      {"stretched with inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, {450, 920}, {830, 1100}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {50, 30}, {-5, -5}, {785, 1075}, {835, 1105}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {30, 30}, {10, 20}, {450, 930}, {480, 960}},
      {"horizontal band", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 40}, {0, 0}, {440, 990}, {840, 1030}},
  };
  RectTransform* panel = Element("Panel", root(), {100, 50}, {400, 200});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* rt = GameObject::Create(c.name, panel->transform())->AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->sizeDelta = c.sizeDelta;
    rt->SetAnchoredPosition(c.anchoredPosition);
    ExpectNear(WorldMin(rt), c.min);
    ExpectNear(WorldMax(rt), c.max);
    // The transform's position is the pivot point, not the centre, so it is found by going the
    // pivot's fraction of the way from min to max.
    Vector3 pivotWorld = rt->transform()->position();
    ExpectNear({pivotWorld.x, pivotWorld.y},
               c.min + Vector2{(c.max - c.min).x * c.pivot.x, (c.max - c.min).y * c.pivot.y});
  }
}

// The panel's top-right corner goes from (740, 1060) to (840, 1160) when it grows to 600 by 400
// about its centre. A child anchored there keeps its offset of -10 and travels with the corner.
TEST_F(UiTest, ParentResizeKeepsAnchoredPositionAndMovesChildren) {
  RectTransform* panel = Element("Panel", root(), {0, 0}, {400, 200});
  auto* corner = GameObject::Create("Corner", panel->transform())->AddComponent<RectTransform>();
  corner->anchorMin = corner->anchorMax = corner->pivot = {1, 1};
  corner->sizeDelta = {20, 20};
  corner->SetAnchoredPosition({-10, -10});
  ExpectNear(WorldMax(corner), {740 - 10, 1060 - 10});
  panel->sizeDelta = {600, 400};
  // The new sizeDelta is a plain field write, so the layout is brought up to date before the
  // child's place is read.
  Canvas::ForceUpdateCanvases();
  ExpectNear(corner->anchoredPosition(), {-10, -10});
  ExpectNear(WorldMax(corner), {840 - 10, 1160 - 10});
}

TEST_F(UiTest, MovingTheTransformMovesTheAnchoredPosition) {
  RectTransform* panel = Element("Panel", root(), {0, 0}, {400, 200});
  auto* child = GameObject::Create("Child", panel->transform())->AddComponent<RectTransform>();
  child->anchorMin = child->anchorMax = {0, 0};
  child->SetAnchoredPosition({30, 40});
  // localPosition counts from the parent's pivot, here its centre, while anchoredPosition counts
  // from the anchor. The left edge is 200 left of the centre, hence -200 + 30 = -170.
  EXPECT_FLOAT_EQ(child->transform()->localPosition().x, -200 + 30);
  // A tween or a script moving the object, as the game does with panels.
  child->transform()->SetPosition({540, 960, 0});
  // The panel's bottom-left corner is (340, 860), so the world point (540, 960) reads back as
  // (200, 100). That offset must then outlive the resize: at 800 wide the left edge is at 140, and
  // the child lands at x 140 + 200 = 340.
  ExpectNear(child->anchoredPosition(), {200, 100});
  panel->sizeDelta = {800, 200};
  Canvas::ForceUpdateCanvases();
  ExpectNear(child->anchoredPosition(), {200, 100});
  ExpectNear({child->transform()->position().x, child->transform()->position().y}, {340, 960});
  // Re-parenting that keeps the world position keeps it under the new parent's layout too.
  RectTransform* other = Element("Other", root(), {-200, 300}, {100, 100});
  child->transform()->SetParent(other->transform(), true);
  Canvas::ForceUpdateCanvases();
  ExpectNear({child->transform()->position().x, child->transform()->position().y}, {340, 960});
  // The new parent is centred on (340, 1260) and 100 wide and high, so its bottom-left corner, the
  // child's anchor, is (290, 1210).
  ExpectNear(child->anchoredPosition(), {340 - 290, 960 - 1210});
}

// A bubble whose pivot lies under it, as a speech bubble over a head: the file's children sit on
// the bubble's own rectangle, whether the file gives their anchored position or leaves it out.
TEST_F(UiTest, ElementsReadFromAFileSitAtTheirAnchoredPositionUnderAnOffCentrePivot) {
  const ComponentType* type = ComponentRegistry::Find("RectTransform");
  ASSERT_NE(type, nullptr);
  // Runs the registered reader on a component already attached to its parent. Fields missing from
  // the JSON keep the values the new component had.
  auto read = [&](const char* name, Transform* parent, const char* json) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    ReadContext ctx("bubble.prefab.json");
    type->read(*rt, Json::parse(json), ctx);
    return rt;
  };
  RectTransform* bubble = read("Bubble", root(), R"({"pivot": [0.5, -0.4], "sizeDelta": [200, 200]})");
  RectTransform* back = read("Back", bubble->transform(), R"({"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]})");
  RectTransform* picture = read("Picture", bubble->transform(), R"({"anchoredPosition": [0, 18], "sizeDelta": [120, 120]})");
  // The pivot is 0.4 of the height below the bubble: with the pivot at y 500 the rectangle starts
  // at 500 + 0.4 * 200 = 580 and its centre is at y 680. Children are anchored to that rectangle.
  // Measured from the pivot instead, the picture would sit 180 too low.
  bubble->transform()->SetPosition({300, 500, 0});
  Canvas::ForceUpdateCanvases();
  ExpectNear(WorldMin(back), WorldMin(bubble));
  ExpectNear(WorldMax(back), WorldMax(bubble));
  ExpectNear(WorldMin(bubble), {200, 580});
  ExpectNear(WorldMin(picture), {240, 680 - 60 + 18});
  ExpectNear(back->anchoredPosition(), {0, 0});
}

TEST_F(UiTest, OverlayCanvasFollowsTheScreenAndItsScaleFactor) {
  RectTransform* full = Element("Full", root(), {0, 0}, {0, 0});
  full->anchorMin = {0, 0};
  full->anchorMax = {1, 1};
  RectTransform* dot = Element("Dot", root(), {100, 0}, {10, 10});
  ExpectNear(WorldMax(full), {1080, 1920});
  Screen::width = 720;
  Screen::height = 1280;
  canvas->scaleFactor = 2;
  Canvas::ForceUpdateCanvases();
  ExpectNear(WorldMin(full), {0, 0});
  ExpectNear(WorldMax(full), {720, 1280});
  // Canvas size is screen size divided by the scale factor: 720 / 2 by 1280 / 2.
  ExpectNear(canvas->GetComponent<RectTransform>()->rect().size(), {360, 640});
  // One canvas unit is two pixels now.
  ExpectNear({dot->transform()->position().x, dot->transform()->position().y}, {360 + 200, 640});
  Vector2 local;
  // The dot is 10 units, so 20 pixels, wide and centred on (560, 640). The point is 10 and 6
  // pixels away from the centre, which is (5, 3) in local units. The dot's right edge is at x 570,
  // so 569 hits and 571 misses.
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(dot, {570, 646}, nullptr, local));
  ExpectNear(local, {5, 3});
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(dot, {569, 649}, nullptr));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(dot, {571, 640}, nullptr));
}

// Whatever the camera's pose or lens, a camera canvas fills its view: canvas pixels are screen
// pixels again once projected.
TEST_F(UiTest, CameraCanvasConvertsBetweenScreenAndElements) {
  struct Case {
    Vector3 pos, euler;
    bool ortho;
    float plane;
  };
  const Case cases[] = {{{0, 0, -10}, {0, 0, 0}, false, 5},
                        {{3, -2, 4}, {25, 140, 5}, false, 12},
                        {{1, 1, 1}, {0, 45, 0}, true, 3}};
  GameObject* camGo = GameObject::Create("Camera");
  auto* cam = camGo->AddComponent<Camera>();
  auto* world = GameObject::Create("WorldCanvas")->AddComponent<Canvas>();
  world->renderMode = RenderMode::ScreenSpaceCamera;
  world->worldCamera = cam;
  RectTransform* el = Element("El", world->transform(), {100, -300}, {200, 100});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "camera at " << c.pos.x << "," << c.pos.y << "," << c.pos.z);
    camGo->transform()->SetPositionAndRotation(c.pos, Quaternion::Euler(c.euler));
    cam->orthographic = c.ortho;
    world->planeDistance = c.plane;
    // The canvas has to be posed again after each change of camera or plane distance; the element
    // itself is not touched between cases.
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(world->eventCamera(), cam);
    // The element's centre is 540 + 100 by 960 - 300 whatever the camera does. The z of the screen
    // point is the depth in front of the camera and must equal the plane distance. The wider
    // tolerance leaves room for rounding in the projection.
    Vector3 s = cam->WorldToScreenPoint(el->worldCenter());
    ExpectNear({s.x, s.y}, {640, 660}, 1e-2f);
    EXPECT_NEAR(s.z, c.plane, 1e-3f);
    ExpectNear(RectTransformUtility::WorldToScreenPoint(cam, el->transform()->position()), {640, 660}, 1e-2f);
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(el, {690, 685}, cam, local));
    ExpectNear(local, {50, 25}, 1e-2f);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(el, {545, 615}, cam));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(el, {760, 660}, cam));
  }
  // Without a camera the canvas behaves as an overlay.
  world->worldCamera = nullptr;
  Canvas::ForceUpdateCanvases();
  EXPECT_EQ(world->eventCamera(), nullptr);
  ExpectNear({el->transform()->position().x, el->transform()->position().y}, {640, 660});
}

TEST_F(UiTest, ScaledToNothingTakesNoPointers) {
  Image* img = Box("Popup", root(), {0, 0}, {300, 300});
  // The single hit before scaling shows that the empty result afterwards comes from the scale and
  // not from a popup that was never hit.
  EXPECT_EQ(EventSystem::RaycastAll(kCentre).size(), 1u);
  img->transform()->SetLocalScale({0, 0, 1});
  Canvas::ForceUpdateCanvases();
  EXPECT_TRUE(EventSystem::RaycastAll(kCentre).empty());
  Vector2 local;
  // With x and y scaled to zero there is no way back from a screen point to a local one, so the
  // conversion must report failure.
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(img->rectTransform(), kCentre,
                                                                        nullptr, local));
}

}  // namespace
}  // namespace ui_test

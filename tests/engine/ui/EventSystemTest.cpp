/*
 * Checks which object receives a pointer's press, click and selection when controls overlap, are
 * switched off, or are changed or destroyed midway. A table of cases drives the Routing fixture:
 * each case may alter a common layout, then presses and releases at given screen positions and
 * compares clicks and selection. Separate tests cover several fingers, the mouse, cancelled
 * touches and canvases drawn by a camera. Positions are in pixels on a 1080x1920 screen with its
 * centre at 540, 960, and y grows upwards.
 */
#include <functional>

#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace ui_test {
namespace {

// "Back" (400x400) lies under "Front" (200x200, inside a full-screen "Panel"), both centred;
// "Other" is selected before each press; "Label" is a plain image away from both.
class Routing;
struct RoutingCase {
  const char* name;
  // Runs on the finished layout before the press; null leaves the layout as it is.
  std::function<void(Routing&)> setup;
  Vector2 press, release;
  const char* clicked;   // "" for no click
  const char* selected;  // after the release; "" for none
};
// GoogleTest finds this by argument type and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const RoutingCase& c, std::ostream* os) { *os << c.name; }

class Routing : public UiTest, public testing::WithParamInterface<RoutingCase> {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    back = MakeButton("Back", root(), {0, 0}, {400, 400});
    other = MakeButton("Other", root(), {0, 600}, {200, 100});
    label = Box("Label", root(), {0, -600}, {200, 100});
    // Fills the screen but is a bare Element, not a Box, so it catches no pointers itself:
    // BackOutsideFront presses right through it.
    panel = Element("Panel", root(), {0, 0}, {1080, 1920});
    front = MakeButton("Front", panel->transform(), {0, 0}, {200, 200});
  }

 public:
  // Public because the setup functions in the table reach these from outside the class.
  Button *back = nullptr, *front = nullptr, *other = nullptr;
  Image* label = nullptr;
  RectTransform* panel = nullptr;
};

TEST_P(Routing, ClickAndSelection) {
  const RoutingCase& c = GetParam();
  if (c.setup) c.setup(*this);
  // With Other selected beforehand, a press that clears the selection can be told from one that
  // leaves it alone.
  eventSystem->SetSelectedGameObject(other->gameObject());
  Press(c.press);
  Release(c.release);
  RunFrames(1);
  std::vector<std::string> expected;
  // An empty name leaves the expected list empty, so a stray click fails the case as well.
  if (*c.clicked) expected.push_back(c.clicked);
  EXPECT_EQ(clicks, expected);
  EXPECT_EQ(selectedName(), c.selected);
}

// 150 to the right of the centre: outside Front, which reaches 100, but inside Back, which reaches
// 200.
const Vector2 kBackOnly{540 + 150, 960};

// Other's centre is at y 960 + 600 = 1560 and Label's at 960 - 600 = 360, while 100, 100 lies
// outside every control. Selection happens on the press and a click needs the release on the same
// control, so ReleasedOverAnotherControl expects no click but leaves Front selected.
const RoutingCase kRoutingCases[] = {
    {"FrontIsOnTop", nullptr, UiTest::kCentre, UiTest::kCentre, "Front", "Front"},
    {"BackOutsideFront", nullptr, kBackOnly, kBackOnly, "Back", "Back"},
    {"SmallMoveStillClicks", nullptr, UiTest::kCentre, {560, 950}, "Front", "Front"},
    {"FrontInactive", [](Routing& r) { r.front->gameObject()->SetActive(false); }, UiTest::kCentre,
     UiTest::kCentre, "Back", "Back"},
    {"PanelInactive", [](Routing& r) { r.panel->gameObject()->SetActive(false); }, UiTest::kCentre,
     UiTest::kCentre, "Back", "Back"},
    {"FrontNotRaycastTarget", [](Routing& r) { r.front->GetComponent<Image>()->raycastTarget = false; },
     UiTest::kCentre, UiTest::kCentre, "Back", "Back"},
    {"FrontImageDisabled", [](Routing& r) { r.front->GetComponent<Image>()->SetEnabled(false); },
     UiTest::kCentre, UiTest::kCentre, "Back", "Back"},
    // A control that does not take the click still covers what is under it.
    {"FrontNotInteractable", [](Routing& r) { r.front->SetInteractable(false); }, UiTest::kCentre,
     UiTest::kCentre, "", ""},
    {"FrontButtonDisabled", [](Routing& r) { r.front->SetEnabled(false); }, UiTest::kCentre, UiTest::kCentre,
     "", ""},
    {"FrontCanvasSortsBelow",
     [](Routing& r) {
       auto* c = r.panel->gameObject()->AddComponent<Canvas>();
       // The nested canvas's own sorting order counts only with this set; the next case leaves it
       // out, and Front stays on top.
       c->overrideSorting = true;
       c->sortingOrder = -1;
     },
     UiTest::kCentre, UiTest::kCentre, "Back", "Back"},
    {"NestedCanvasWithoutOverrideKeepsHierarchyOrder",
     [](Routing& r) { r.panel->gameObject()->AddComponent<Canvas>()->sortingOrder = -1; }, UiTest::kCentre,
     UiTest::kCentre, "Front", "Front"},
    {"BackOnAHigherCanvas",
     [](Routing& r) {
       auto* top = GameObject::Create("TopCanvas")->AddComponent<Canvas>();
       // Canvas order outranks the order in the hierarchy, so Back now covers Front.
       top->sortingOrder = 5;
       r.back->transform()->SetParent(top->transform(), false);
     },
     UiTest::kCentre, UiTest::kCentre, "Back", "Back"},
    {"FrontEarlierInHierarchy", [](Routing& r) { r.panel->transform()->SetAsFirstSibling(); },
     UiTest::kCentre, UiTest::kCentre, "Back", "Back"},
    {"ReleasedOverAnotherControl", nullptr, UiTest::kCentre, kBackOnly, "", "Front"},
    {"PressOnNothing", nullptr, {100, 100}, {100, 100}, "", ""},
    {"PressOnPlainImage", nullptr, {540, 360}, {540, 360}, "", ""},
    {"PressOnSelectedKeepsIt", nullptr, {540, 1560}, {540, 1560}, "Other", "Other"},
};

INSTANTIATE_TEST_SUITE_P(Pointers, Routing, testing::ValuesIn(kRoutingCases),
                         [](const testing::TestParamInfo<RoutingCase>& i) {
                           // This becomes part of the test's name, so case names must be unique
                           // and made of letters, digits and underscores only.
                           return std::string(i.param.name);
                         });

TEST_F(UiTest, ControlChangedBetweenPressAndReleaseTakesNoClick) {
  Button* b = MakeButton("B", root(), {0, 0}, {200, 200});
  for (auto change : std::vector<std::function<void()>>{[&] { b->SetInteractable(false); },
                                                        [&] { b->gameObject()->SetActive(false); },
                                                        [&] { b->SetEnabled(false); }}) {
    Press(kCentre);
    change();
    Release(kCentre);
    // Undoes all three changes, so that each round starts with a working button and tests one
    // change alone.
    b->SetInteractable(true);
    b->gameObject()->SetActive(true);
    b->SetEnabled(true);
  }
  EXPECT_TRUE(clicks.empty());
  // Shows that the button still takes clicks, so the empty list above is due to the changes.
  Click(kCentre);
  EXPECT_EQ(clicks, std::vector<std::string>{"B"});
}

TEST_F(UiTest, FingersAreRoutedSeparately) {
  MakeButton("Left", root(), {-300, 0}, {200, 200});
  MakeButton("Right", root(), {300, 0}, {200, 200});
  // The buttons' centres are 300 to either side of 540, and both touches begin in the same frame.
  Input::QueueTouch(0, TouchPhase::Began, {240, 960});
  Input::QueueTouch(1, TouchPhase::Began, {840, 960});
  RunFrames(1);
  EXPECT_TRUE(eventSystem->IsPointerOverGameObject(0));
  EXPECT_TRUE(eventSystem->IsPointerOverGameObject(1));
  Input::QueueTouch(1, TouchPhase::Ended, {840, 960});
  // Finger 0 slides off its button before letting go: no click for it.
  Input::QueueTouch(0, TouchPhase::Moved, {540, 500});
  RunFrames(1);
  Input::QueueTouch(0, TouchPhase::Ended, {540, 500});
  RunFrames(2);
  EXPECT_EQ(clicks, std::vector<std::string>{"Right"});
  // Without an id the question covers all pointers, and both fingers are gone by now.
  EXPECT_FALSE(eventSystem->IsPointerOverGameObject());
}

TEST_F(UiTest, CanceledTouchDoesNotClick) {
  MakeButton("B", root(), {0, 0}, {200, 200});
  Press(kCentre);
  // The touch ends over the button, where an ordinary release would have clicked.
  Touch(0, TouchPhase::Canceled, kCentre);
  RunFrames(1);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(UiTest, MouseClicksAndOnlyAUsedMouseCountsAsPointing) {
  MakeButton("B", root(), {0, 0}, {200, 200});
  // The backdrop is created after the button and would cover it, so it is moved to the back.
  Box("Backdrop", root(), {0, 0}, {1080, 1920})->transform()->SetAsFirstSibling();
  // A mouse that never moved rests at the corner, over the backdrop; that is nobody pointing.
  RunFrames(1);
  // Asking for the mouse by its id still reports what lies under it; the question without an id
  // skips a mouse that has not been used.
  EXPECT_TRUE(eventSystem->IsPointerOverGameObject(PointerEventData::kMousePointerId));
  EXPECT_FALSE(eventSystem->IsPointerOverGameObject());
  Input::QueueMouseMove(kCentre);
  Input::QueueMouseButton(0, true);
  RunFrames(1);
  EXPECT_TRUE(eventSystem->IsPointerOverGameObject());
  EXPECT_EQ(selectedName(), "B");
  Input::QueueMouseButton(0, false);
  RunFrames(1);
  EXPECT_EQ(clicks, std::vector<std::string>{"B"});
}

TEST_F(UiTest, PointerOverUiFollowsTheFinger) {
  Box("Bar", root(), {0, -860}, {1080, 200});  // a strip along the bottom edge
  // The strip's centre is at y 960 - 860 = 100 and it is 200 tall, so it covers 0 to 200: 50 is on
  // it and 900 is not.
  Press({540, 50});
  EXPECT_TRUE(eventSystem->IsPointerOverGameObject(0));
  EXPECT_TRUE(eventSystem->IsPointerOverGameObject());
  Move({540, 900});
  EXPECT_FALSE(eventSystem->IsPointerOverGameObject(0));
  EXPECT_FALSE(eventSystem->IsPointerOverGameObject());
  Release({540, 900});
  RunFrames(1);
  // A frame after the release nothing is kept for the finger.
  EXPECT_EQ(eventSystem->GetPointer(0), nullptr);
}

TEST_F(UiTest, ChildLabelRoutesToItsButton) {
  Button* b = MakeButton("B", root(), {0, 0}, {300, 120});
  auto* text = Element("Label", b->transform(), {0, 0}, {300, 120})->gameObject()->AddComponent<Text>();
  text->text = "Replay";
  auto hits = EventSystem::RaycastAll(kCentre);
  // Both the text and the button's image are hit, topmost first. The text takes no clicks itself,
  // so the click passes up to its parent button.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject, text->gameObject());
  Click(kCentre);
  EXPECT_EQ(clicks, std::vector<std::string>{"B"});
}

// Click handlers that tear down the UI, the EventSystem or the whole scene must not take the
// pointer pass down with them.
TEST_F(UiTest, ClickHandlersMayDestroyWhatIsBeingRouted) {
  struct Case {
    const char* name;
    std::function<void(UiTest&, Button*)> onClick;
  };
  const Case cases[] = {
      {"button", [](UiTest&, Button* b) { Object::DestroyImmediate(b->gameObject()); }},
      {"canvas", [](UiTest& t, Button*) { Object::DestroyImmediate(t.canvas->gameObject()); }},
      {"event system", [](UiTest& t, Button*) { Object::DestroyImmediate(t.eventSystem->gameObject()); }},
      {"scene", [](UiTest&, Button*) { SceneManager::GetActiveScene()->DestroyAll(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Button* b = MakeButton("B", root(), {0, 0}, {200, 200});
    int fired = 0;
    b->onClick.AddListener([&, b] {
      // Counted before the teardown, which may destroy the listener while it runs; nothing
      // captured is used after that.
      ++fired;
      c.onClick(*this, b);
    });
    Click(kCentre);
    // Further frames would bring out any pointer state that still refers to a destroyed object.
    RunFrames(2);
    EXPECT_EQ(fired, 1);
    // Each round may have destroyed the fixture's canvas or event system, so both are made anew
    // before the next one uses them.
    SceneManager::Shutdown();
    eventSystem = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
  }
}

// A camera canvas sits in the world in front of its camera; overlay canvases stay above it
// whatever their sorting order.
TEST_F(UiTest, CameraCanvasTakesPointersBelowOverlays) {
  GameObject* camGo = GameObject::Create("Camera");
  // Moved and tilted, so the button is hit only if the canvas follows its camera.
  camGo->transform()->SetPositionAndRotation({3, 1, -10}, Quaternion::Euler(15, -20, 0));
  auto* cam = camGo->AddComponent<Camera>();
  auto* world = GameObject::Create("WorldCanvas")->AddComponent<Canvas>();
  world->renderMode = RenderMode::ScreenSpaceCamera;
  world->worldCamera = cam;
  world->planeDistance = 5;
  world->sortingOrder = 100;
  MakeButton("InWorld", world->transform(), {100, -300}, {200, 100});
  // 540 + 100 and 960 - 300: the button's offset from the screen centre, which holds on the camera
  // canvas too.
  Click({640, 660});
  EXPECT_EQ(clicks, std::vector<std::string>{"InWorld"});

  // -100 against the camera canvas's 100: by sorting order alone InWorld would win, yet the
  // overlay takes the second click.
  canvas->sortingOrder = -100;
  MakeButton("Overlay", root(), {100, -300}, {50, 50});
  Click({640, 660});
  EXPECT_EQ(clicks, (std::vector<std::string>{"InWorld", "Overlay"}));

  // Layers the camera does not draw take no pointers.
  Object::DestroyImmediate(GameObject::Find("Canvas/Overlay"));
  GameObject::Find("WorldCanvas/InWorld")->layer = 5;
  // Clears bit 5, the layer the button has just been put on. With the overlay button gone as well,
  // the third click finds no control and the count stays at 2.
  cam->cullingMask = ~(1 << 5);
  Click({640, 660});
  EXPECT_EQ(clicks.size(), 2u);
}

}  // namespace
}  // namespace ui_test

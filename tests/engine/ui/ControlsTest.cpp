/*
 * Checks toggles, button tints, list scrolling, native image sizes and the saving and loading of
 * UI components. The input tests send presses, moves and releases at screen positions through the
 * UI fixture, then read the control's state and the recorded clicks. Scrolling adds a viewport
 * with a taller list to that fixture and runs one frame, so the layout is in place before a test
 * starts. The scene-file test replaces the fixture's scene with its own.
 */
#include <gtest/gtest.h>

#include "engine/core/Lifecycle.h"
#include "engine/io/SceneFile.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

namespace ui_test {
namespace {

TEST_F(UiTest, ToggleFlipsOnClickAndNotifiesOnlyOnChange) {
  auto* t = Box("Sound", root(), {0, 0}, {200, 200})->gameObject()->AddComponent<Toggle>();
  Image* check = Box("Check", t->transform(), {0, 0}, {50, 50});
  // The check mark covers the middle of the box, where the clicks land; this lets them reach the
  // box itself.
  check->raycastTarget = false;
  t->graphic = check;
  std::vector<bool> changes;
  t->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });

  // The toggle starts on, so the first click turns it off. The check mark is hidden by setting its
  // tint's alpha to 0, not by disabling it.
  Click(kCentre);
  EXPECT_FALSE(t->isOn());
  EXPECT_EQ(check->tint.a, 0.0f);
  Click(kCentre);
  EXPECT_TRUE(t->isOn());
  EXPECT_EQ(check->tint.a, 1.0f);
  // Three changes that must stay silent: setting the value it already has, setting it without
  // notice, and a click while it is not interactable. Only the first two clicks end up in the
  // list.
  t->SetIsOn(true);
  t->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(t->isOn());
  EXPECT_EQ(check->tint.a, 0.0f);
  t->SetInteractable(false);
  Click(kCentre);
  EXPECT_FALSE(t->isOn());
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST_F(UiTest, ButtonTintsItsOwnGraphicByState) {
  Button* b = MakeButton("B", root(), {0, 0}, {200, 200});
  Image* img = b->GetComponent<Image>();
  ASSERT_EQ(b->targetGraphic.get(), img);
  EXPECT_EQ(img->tint, b->colors.normalColor);
  Press(kCentre);
  EXPECT_EQ(b->currentSelectionState(), SelectionState::Pressed);
  EXPECT_EQ(img->tint, b->colors.pressedColor);
  Release(kCentre);
  // Letting go does not bring back the normal state, because the press has also selected the
  // button.
  EXPECT_EQ(b->currentSelectionState(), SelectionState::Selected);
  b->SetInteractable(false);
  EXPECT_EQ(img->tint, b->colors.disabledColor);
  // Making the selected button non-interactable also clears the event system's selection.
  EXPECT_EQ(eventSystem->currentSelectedGameObject(), nullptr);
}

// A 300-tall viewport over a 1000-tall list, the list's top at the viewport's top.
class Scrolling : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Image* view = Box("View", root(), {0, 0}, {400, 300});
    scroll = view->gameObject()->AddComponent<ScrollRect>();
    content = GameObject::Create("Content", view->transform())->AddComponent<RectTransform>();
    // Anchored along the view's top edge with the pivot at its own top. A sizeDelta of 0 across
    // makes the list as wide as the view, and anchoredPosition.y is then how far the list has been
    // scrolled up.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta = {0, 1000};
    content->SetAnchoredPosition({0, 0});
    scroll->content = content;
    scroll->horizontal = false;
    // Clamped and without inertia, the list stops where the finger leaves it, so the tests can
    // expect exact offsets.
    scroll->movementType = MovementType::Clamped;
    scroll->inertia = false;
    item = MakeButton("Item", content->transform(), {0, -50}, {400, 100});
    item->GetComponent<RectTransform>()->anchorMin =
        item->GetComponent<RectTransform>()->anchorMax = {0.5f, 1};
    // An anchored position counts from the anchors, so it is set again after they have moved to
    // the list's top edge. The item is 100 tall, and -50 puts its top level with the list's top.
    item->GetComponent<RectTransform>()->SetAnchoredPosition({0, -50});
    RunFrames(1);
  }
  // The item's centre on screen: the view's top is at y 1110.
  Vector2 itemCentre() const {
    Vector3 p = item->GetComponent<RectTransform>()->worldCenter();
    return {p.x, p.y};
  }
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  Button* item = nullptr;
};

TEST_F(Scrolling, DraggingScrollsTheListAndCancelsTheClick) {
  // The view's top at 1110 less 50 to the item's centre.
  EXPECT_FLOAT_EQ(itemCentre().y, 1060);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);
  Press({540, 1060});
  Move({540, 1075});  // past the drag threshold: the drag starts here
  Move({540, 1175});
  Release({540, 1175});
  EXPECT_TRUE(clicks.empty());
  // Only movement after the drag has begun counts: 1175 - 1075 = 100.
  EXPECT_NEAR(content->anchoredPosition().y, 100, 1e-3f);
  EXPECT_FALSE(scroll->isDragging());
  // Clamped: dragging far past the end stops at the end.
  Press({540, 900});
  Move({540, 920});
  Move({540, 2000});
  Release({540, 2000});
  // The drag asks for 1080 more on top of the 100 already scrolled, but the end is reached at the
  // list's height less the view's: 1000 - 300 = 700.
  EXPECT_NEAR(content->anchoredPosition().y, 700, 1e-3f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-4f);
  scroll->SetVerticalNormalizedPosition(1);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
  // A press that barely moves is still a click on the item.
  Press({540, 1060});
  // 5 pixels stay under the drag threshold.
  Move({540, 1065});
  Release({540, 1065});
  EXPECT_EQ(clicks, std::vector<std::string>{"Item"});
}

TEST_F(Scrolling, ElasticOverscrollSpringsBack) {
  scroll->movementType = MovementType::Elastic;
  std::vector<Vector2> positions;
  scroll->onValueChanged.AddListener([&](Vector2 p) { positions.push_back(p); });
  Press({540, 1000});
  Move({540, 990});
  Move({540, 790});  // pulls the top of the list down into the view
  float stretched = content->anchoredPosition().y;
  // Negative means that the list's top lies below the view's top. The finger moves down 210 in
  // all, yet the list must follow by less than 150.
  EXPECT_LT(stretched, -50);
  EXPECT_GT(stretched, -150);  // follows the finger less than one to one
  Release({540, 790});
  // The spring works although the fixture has switched inertia off.
  RunFrames(60);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);
  EXPECT_FALSE(positions.empty());
}

TEST_F(UiTest, SetNativeSizeUsesTheSpritesPixels) {
  auto tex = std::make_shared<Texture2D>();
  tex->width = 64;
  tex->height = 32;
  tex->pixels.assign(64 * 32 * 4, 255);
  Image* img = Box("Icon", root(), {10, 20}, {5, 5});
  // Stretched anchors would make sizeDelta a difference from the parent's size. SetNativeSize
  // first brings anchorMax back to anchorMin, so that sizeDelta is the size itself.
  img->GetComponent<RectTransform>()->anchorMax = {1, 1};
  img->SetNativeSize();  // without a sprite: unchanged
  EXPECT_EQ(img->GetComponent<RectTransform>()->sizeDelta, (Vector2{5, 5}));
  img->sprite = Sprite::Create(tex, Rect(0, 0, 64, 32));
  img->SetNativeSize();
  auto* rt = img->GetComponent<RectTransform>();
  EXPECT_EQ(rt->sizeDelta, (Vector2{64, 32}));
  EXPECT_EQ(rt->anchorMax, rt->anchorMin);
  EXPECT_EQ(rt->rect().size(), (Vector2{64, 32}));
  // At 200 pixels per unit the size is halved, 64x32 to 32x16, so the default used above acts as
  // 100.
  img->sprite = Sprite::Create(tex, Rect(0, 0, 64, 32), {0.5f, 0.5f}, 200);
  img->SetNativeSize();
  EXPECT_EQ(rt->sizeDelta, (Vector2{32, 16}));
}

TEST_F(UiTest, UiComponentsSurviveASceneFile) {
  // The refs to ids 5 and 7 point to objects that come later in the text, so they can be resolved
  // only once those have been created.
  const char* text = R"json({"objects": [
    {"id": 1, "name": "Canvas", "components": [
       {"type": "RectTransform"}, {"type": "Canvas", "renderMode": "ScreenSpaceCamera", "planeDistance": 7,
        "sortingOrder": 3, "scaleFactor": 1.5}],
     "children": [
       {"id": 2, "name": "Play", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
           "sizeDelta": [-40, 120], "anchoredPosition": [0, 30]},
          {"type": "Image", "color": "#ff0000", "raycastTarget": false, "imageType": "Filled", "fillAmount": 0.25},
          {"type": "Button", "interactable": false, "targetGraphic": {"ref": 2, "component": "Image"}}],
        "children": [{"id": 3, "name": "Label", "components": [
          {"type": "RectTransform"}, {"type": "Text", "text": "Play", "fontSize": 40, "alignment": "MiddleCenter"}]}]},
       {"id": 4, "name": "Sound", "components": [
          {"type": "RectTransform"}, {"type": "Toggle", "isOn": false, "graphic": {"ref": 5, "component": "Image"}}],
        "children": [{"id": 5, "name": "Check", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
       {"id": 6, "name": "List", "components": [
          {"type": "RectTransform"}, {"type": "ScrollRect", "content": {"ref": 7, "component": "RectTransform"},
           "horizontal": false, "movementType": "Clamped"}],
        "children": [{"id": 7, "name": "Content", "components": [{"type": "RectTransform"}]}]}]},
    {"id": 8, "name": "EventSystem", "components": [{"type": "EventSystem", "pixelDragThreshold": 25}]}
  ]})json";
  // As a scene load does: every field is read before any Awake.
  auto read = [](const Json& j, const char* file) {
    // Drops the scene before it, so that Find cannot return an object of the fixture or of the
    // earlier read.
    SceneManager::Shutdown();
    Lifecycle::Batch batch;
    SceneFile::Read(*SceneManager::GetActiveScene(), j, file);
  };
  read(Json::parse(text), "ui.scene.json");
  Json written = SceneFile::Write(*SceneManager::GetActiveScene());
  read(written, "written.scene.json");
  // Compares two written forms rather than the source text, which leaves out many fields that the
  // writer may fill in.
  EXPECT_EQ(SceneFile::Write(*SceneManager::GetActiveScene()), written);

  // These checks look at the scene read back from the written JSON, so a field lost in writing is
  // noticed here even if both written forms lack it.
  auto* c = GameObject::Find("Canvas")->GetComponent<Canvas>();
  EXPECT_EQ(c->renderMode, RenderMode::ScreenSpaceCamera);
  EXPECT_FLOAT_EQ(c->planeDistance, 7);
  EXPECT_EQ(c->sortingOrder, 3);
  GameObject* play = GameObject::Find("Canvas/Play");
  auto* rt = play->GetComponent<RectTransform>();
  EXPECT_EQ(rt->anchorMax, (Vector2{1, 0}));
  EXPECT_EQ(rt->sizeDelta, (Vector2{-40, 120}));
  EXPECT_EQ(rt->anchoredPosition(), (Vector2{0, 30}));
  auto* img = play->GetComponent<Image>();
  EXPECT_FALSE(img->raycastTarget);
  EXPECT_EQ(img->type, ImageType::Filled);
  EXPECT_FLOAT_EQ(img->fillAmount, 0.25f);
  EXPECT_EQ(img->color, Color(1, 0, 0, 1));
  auto* button = play->GetComponent<Button>();
  EXPECT_FALSE(button->interactable());
  EXPECT_EQ(button->targetGraphic.get(), img);
  auto* label = GameObject::Find("Canvas/Play/Label")->GetComponent<Text>();
  EXPECT_EQ(label->text, "Play");
  EXPECT_EQ(label->fontSize, 40);
  EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
  auto* toggle = GameObject::Find("Canvas/Sound")->GetComponent<Toggle>();
  EXPECT_FALSE(toggle->isOn());
  EXPECT_EQ(toggle->graphic.get(), GameObject::Find("Canvas/Sound/Check")->GetComponent<Image>());
  auto* scroll = GameObject::Find("Canvas/List")->GetComponent<ScrollRect>();
  EXPECT_EQ(scroll->content.get(), GameObject::Find("Canvas/List/Content")->GetComponent<RectTransform>());
  EXPECT_FALSE(scroll->horizontal);
  EXPECT_EQ(scroll->movementType, MovementType::Clamped);
  EXPECT_EQ(EventSystem::current()->pixelDragThreshold, 25);
}

}  // namespace
}  // namespace ui_test

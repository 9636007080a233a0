// A toggle with an on picture and an off picture, as the settings switches use it.
#include <gtest/gtest.h>

#include "engine/core/Lifecycle.h"
#include "engine/io/SceneFile.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

namespace ui_test {
namespace {

// A 200 by 200 plate carries the Toggle, with the two smaller pictures as its children.
class ToggleGraphics : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Image* plate = Box("Sound", root(), {0, 0}, {200, 200});
    toggle = plate->gameObject()->AddComponent<Toggle>();
    on = Box("On", toggle->transform(), {0, 0}, {120, 120});
    off = Box("Off", toggle->transform(), {0, 0}, {120, 120});
    // Both pictures cover the plate's centre. With raycasts off, pointers go through them to the
    // plate.
    on->raycastTarget = off->raycastTarget = false;
    toggle->graphic = on;
    toggle->offGraphic = off;
    // Set after both graphics are assigned, so the first state is applied to the two pictures.
    toggle->SetIsOnWithoutNotify(true);
  }
  // Exactly one of the two pictures is seen, the one of the state.
  void ExpectShows(bool isOn) {
    // The pictures are switched by alpha; both objects stay active.
    EXPECT_EQ(on->tint.a, isOn ? 1.0f : 0.0f);
    EXPECT_EQ(off->tint.a, isOn ? 0.0f : 1.0f);
  }

  Toggle* toggle = nullptr;
  Image* on = nullptr;
  Image* off = nullptr;
};

// Goes through a click, the silent setter and the notifying setter, since each must update the
// pictures.
TEST_F(ToggleGraphics, EachStateShowsItsOwnPicture) {
  ExpectShows(true);
  Click(kCentre);
  EXPECT_FALSE(toggle->isOn());
  ExpectShows(false);
  toggle->SetIsOnWithoutNotify(true);
  ExpectShows(true);
  toggle->SetIsOn(false);
  ExpectShows(false);
}

TEST_F(ToggleGraphics, PressingTintsThePlateOnly) {
  Image* plate = toggle->GetComponent<Image>();
  // The setup never assigns targetGraphic; the toggle has taken the Image on its own object.
  ASSERT_EQ(toggle->targetGraphic.get(), plate);
  Press(kCentre);
  EXPECT_EQ(plate->tint, toggle->colors.pressedColor);
  // Pressing does not change the state yet. It flips on release, so the on picture is still shown
  // here.
  ExpectShows(true);
  Release(kCentre);
  ExpectShows(false);
}

TEST_F(UiTest, AnOffToggleFromAFileShowsItsOffPicture) {
  // The fixture's scene also has a root named Canvas. It is cleared first so that the paths below
  // find the file's objects.
  SceneManager::Shutdown();
  const Json j = Json::parse(R"json({"objects": [
    {"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"id": 2, "name": "Shake", "components": [{"type": "RectTransform"}, {"type": "Image"},
         {"type": "Toggle", "isOn": false, "graphic": {"ref": 3, "component": "Image"},
          "offGraphic": {"ref": 4, "component": "Image"}}],
       "children": [{"id": 3, "name": "On", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                    {"id": 4, "name": "Off", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]})json");
  {
    // The toggle refers to ids 3 and 4, which come later in the file as its children. The block
    // closes the batch before anything is looked up.
    Lifecycle::Batch batch;
    SceneFile::Read(*SceneManager::GetActiveScene(), j, "shake.scene.json");
  }
  auto* toggle = GameObject::Find("Canvas/Shake")->GetComponent<Toggle>();
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->offGraphic.get(), GameObject::Find("Canvas/Shake/Off")->GetComponent<Image>());
  // No setter or click has run, so these alphas come from loading alone.
  EXPECT_EQ(toggle->graphic->tint.a, 0.0f);
  EXPECT_EQ(toggle->offGraphic->tint.a, 1.0f);
}

}  // namespace
}  // namespace ui_test

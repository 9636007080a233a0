#pragma once
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponents.h"
#include "tests/support/EngineFixture.h"

namespace ui_test {

using namespace engine;

// A 1080x1920 screen with an EventSystem and one overlay canvas ("Canvas"); fingers go in through
// Input exactly as the runner's script sends them.
class UiTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterUiComponents();
    Input::InstallFrameHook();
    Input::Reset();
    Screen::width = 1080;
    Screen::height = 1920;
    eventSystem = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
  }
  void TearDown() override {
    Input::Reset();
    EngineTest::TearDown();
  }

 public:  // the case tables reach into the fixture
  Transform* root() const { return canvas->transform(); }

  // An element of `size` whose centre sits `offset` from its parent's centre.
  static RectTransform* Element(const char* name, Transform* parent, Vector2 offset, Vector2 size) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(offset);
    return rt;
  }
  static Image* Box(const char* name, Transform* parent, Vector2 offset, Vector2 size) {
    return Element(name, parent, offset, size)->gameObject()->AddComponent<Image>();
  }
  // A button that records its clicks by name.
  Button* MakeButton(const char* name, Transform* parent, Vector2 offset, Vector2 size) {
    auto* b = Box(name, parent, offset, size)->gameObject()->AddComponent<Button>();
    b->onClick.AddListener([this, n = std::string(name)] { clicks.push_back(n); });
    return b;
  }

  // Each is one frame: a press, a move or a release of a finger at a screen point.
  void Press(Vector2 p, int finger = 0) { Touch(finger, TouchPhase::Began, p); }
  void Move(Vector2 p, int finger = 0) { Touch(finger, TouchPhase::Moved, p); }
  void Release(Vector2 p, int finger = 0) { Touch(finger, TouchPhase::Ended, p); }
  void Click(Vector2 p, int finger = 0) {
    Press(p, finger);
    Release(p, finger);
  }
  void Touch(int finger, TouchPhase phase, Vector2 p) {
    Input::QueueTouch(finger, phase, p);
    RunFrames(1);
  }

  std::string selectedName() const {
    GameObject* s = eventSystem->currentSelectedGameObject();
    return s ? s->name() : "";
  }

  static constexpr Vector2 kCentre{540, 960};
  EventSystem* eventSystem = nullptr;
  Canvas* canvas = nullptr;
  std::vector<std::string> clicks;
};

}  // namespace ui_test

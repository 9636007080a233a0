/*
 * Builds UI screens in code: Create makes the root canvas, and the other builders hang stretched
 * elements under a parent. They stack on each other, with Box and Label adding a component to an
 * Area and BigButton combining a Box with a Label. The returned pointers are for the caller to
 * fill in and keep.
 */
#include "sdk/overlay/OverlayCanvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"

using namespace engine;

namespace sdk {
namespace {

constexpr float kDesignWidth = 1080.0f;
constexpr float kDesignHeight = 1920.0f;

}  // namespace

GameObject* OverlayCanvas::Create(const std::string& name, int sortingOrder) {
  RegisterUiComponents();  // the layout and pointer passes
  // An event system already in use is left alone; a second is not added beside it.
  if (!EventSystem::current()) {
    GameObject* es = GameObject::Create("SdkEventSystem");
    es->AddComponent<EventSystem>();
    SceneManager::MoveToDontDestroyOnLoad(es);
  }
  GameObject* root = GameObject::Create(name);
  // Switched off before anything is added, so a half-built screen does not appear.
  root->SetActive(false);
  auto* canvas = root->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::ScreenSpaceOverlay;
  canvas->sortingOrder = sortingOrder;
  // The smaller ratio wins so that the whole design fits both ways: a 540×1920 screen gives
  // min(0.5, 1) = 0.5. The 0.1 floor keeps the scale above zero if a screen dimension is 0.
  canvas->scaleFactor =
      std::max(0.1f, std::min(Screen::width / kDesignWidth, Screen::height / kDesignHeight));
  SceneManager::MoveToDontDestroyOnLoad(root);
  return root;
}

RectTransform* OverlayCanvas::Area(const char* name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                                   float margin) {
  auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->SetOffsetMin({margin, margin});
  // Negative because the upper corner has to move inwards, towards the lower one.
  rt->SetOffsetMax({-margin, -margin});
  return rt;
}

Image* OverlayCanvas::Box(const char* name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                          Color color, float margin) {
  auto* image = Area(name, parent, anchorMin, anchorMax, margin)->gameObject()->AddComponent<Image>();
  image->color = color;
  return image;
}

Text* OverlayCanvas::Label(const char* name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                           const std::string& text, int fontSize, Color color, bool bold) {
  auto* label = Area(name, parent, anchorMin, anchorMax)->gameObject()->AddComponent<Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = color;
  label->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
  label->alignment = TextAnchor::MiddleCenter;
  label->raycastTarget = false;
  return label;
}

Button* OverlayCanvas::BigButton(const char* name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                                 Color color, const std::string& caption, int fontSize, Color captionColor) {
  Image* face = Box(name, parent, anchorMin, anchorMax, color);
  auto* button = face->gameObject()->AddComponent<Button>();
  // The caption is a child of the face and spans its anchors from 0 to 1, so it follows the
  // button's size.
  Label("Caption", face->transform(), {0, 0}, {1, 1}, caption, fontSize, captionColor, true);
  return button;
}

Color OverlayCanvas::Hex(unsigned rgb, float alpha) {
  // Each byte is shifted down, masked and divided by 255: 0x1e88e5 gives 30, 136 and 229, or about
  // 0.12, 0.53 and 0.90.
  return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
}

}  // namespace sdk

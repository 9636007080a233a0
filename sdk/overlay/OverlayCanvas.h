#pragma once
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace sdk {

// The screens the SDK stand-ins draw over the game (adverts, the consent dialog, the mediation
// debugger), built from the engine's UI toolkit. Each screen is its own root canvas, sorted above
// every game canvas and kept across scene loads, laid out for a 1080×1920 screen and scaled to
// the real one. Pointers reach the screens through the normal EventSystem route; one is created
// (kept across loads) when the scene has none.
class OverlayCanvas {
 public:
  // Above any sorting order a game canvas uses.
  static constexpr int kAdvertOrder = 30000;
  static constexpr int kConsentOrder = 30100;
  static constexpr int kDebuggerOrder = 30200;

  // A new root canvas object, inactive: the caller fills it and shows it with SetActive.
  static engine::GameObject* Create(const std::string& name, int sortingOrder);

  // An element stretched between two anchor points of its parent, inset by `margin` canvas units.
  static engine::RectTransform* Area(const char* name, engine::Transform* parent, engine::Vector2 anchorMin,
                                     engine::Vector2 anchorMax, float margin = 0);
  static engine::Image* Box(const char* name, engine::Transform* parent, engine::Vector2 anchorMin,
                            engine::Vector2 anchorMax, engine::Color color, float margin = 0);
  // Text that does not catch pointers, so a label never hides the control under it.
  static engine::Text* Label(const char* name, engine::Transform* parent, engine::Vector2 anchorMin,
                             engine::Vector2 anchorMax, const std::string& text, int fontSize,
                             engine::Color color, bool bold = false);
  // A coloured button with a centred caption filling the area.
  static engine::Button* BigButton(const char* name, engine::Transform* parent, engine::Vector2 anchorMin,
                                   engine::Vector2 anchorMax, engine::Color color, const std::string& caption,
                                   int fontSize, engine::Color captionColor);

  // "#rrggbb" colours for the screens' palette.
  static engine::Color Hex(unsigned rgb, float alpha = 1.0f);
};

}  // namespace sdk

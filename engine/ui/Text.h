#pragma once
#include <string>

#include "engine/core/EnumNames.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// A string laid out in the element's rectangle, with an optional drop shadow: the same glyphs
// drawn first in `shadowColor`, moved by `shadowOffset` (canvas units), so a caption whose string
// changes keeps its shadow.
class Text final : public Graphic {
 public:
  std::string text;
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  Color shadowColor{0, 0, 0, 0};  // transparent: no shadow
  Vector2 shadowOffset{0, -6};

  TETHERED_BASE(Graphic);
  static void Reflect(FieldTable<Text>& t);
};

}  // namespace engine

TETHERED_ENUM_NAMES(
    engine::TextAnchor, {"UpperLeft", engine::TextAnchor::UpperLeft},
    {"UpperCenter", engine::TextAnchor::UpperCenter}, {"UpperRight", engine::TextAnchor::UpperRight},
    {"MiddleLeft", engine::TextAnchor::MiddleLeft}, {"MiddleCenter", engine::TextAnchor::MiddleCenter},
    {"MiddleRight", engine::TextAnchor::MiddleRight}, {"LowerLeft", engine::TextAnchor::LowerLeft},
    {"LowerCenter", engine::TextAnchor::LowerCenter}, {"LowerRight", engine::TextAnchor::LowerRight})
TETHERED_ENUM_NAMES(engine::FontStyle, {"Normal", engine::FontStyle::Normal},
                    {"Bold", engine::FontStyle::Bold}, {"Italic", engine::FontStyle::Italic},
                    {"BoldAndItalic", engine::FontStyle::BoldAndItalic})

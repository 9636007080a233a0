#pragma once
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/math/Color.h"

namespace engine {

enum class LightType { Spot, Directional, Point };

// A light for the renderer; the light shines along its transform's forward.
class Light : public Behaviour {
 public:
  LightType type = LightType::Directional;
  Color color = Color::white();
  float intensity = 1.0f;
  float range = 10.0f;      // point and spot
  float spotAngle = 30.0f;  // full cone angle, degrees

  // "type" names the component in scene files, so the light's type is stored as "lightType".
  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<Light>& t);
};

}  // namespace engine

TETHERED_ENUM_NAMES(engine::LightType, {"Spot", engine::LightType::Spot},
                    {"Directional", engine::LightType::Directional}, {"Point", engine::LightType::Point})

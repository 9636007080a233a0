/*
 * Binds the names used in stored data to the light's members and registers the type as a
 * component.
 */
#include "engine/fx/Light.h"

#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"

namespace engine {

void Light::Reflect(FieldTable<Light>& t) {
  t.Field("lightType", &Light::type);
  t.Field("color", &Light::color);
  t.Field("intensity", &Light::intensity);
  t.Field("range", &Light::range);
  t.Field("spotAngle", &Light::spotAngle);
}

TETHERED_COMPONENT(Light)

}  // namespace engine

/*
 * Turns the referenced part by speed times frame time, so 90 degrees per second gives 1.5 in a
 * 1/60 s frame.
 */
#include "Fan.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"

void Fan::Reflect(engine::FieldTable<Fan>& t) { t.Field("fan", &Fan::fan); }

TETHERED_COMPONENT(Fan)

void Fan::FanRotate(float speed) {
  if (fan) fan->Rotate(engine::Vector3::right(), speed * engine::Time::deltaTime, engine::Space::World);
}

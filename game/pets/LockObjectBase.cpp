/*
 * Registers the base lock target and its two reflected fields, suitHead and otherHead, which
 * derived targets inherit.
 */
#include "LockObjectBase.h"

#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "game/pets/TouchMove.h"

void LockObjectBase::Reflect(engine::FieldTable<LockObjectBase>& t) {
  t.Field("suitHead", &LockObjectBase::suitHead);
  t.Field("otherHead", &LockObjectBase::otherHead);
}

TETHERED_COMPONENT(LockObjectBase)

/*
 * Looks up its hinge joint once in Awake; hingeJoint() then hands it out.
 */
#include "IceCreamLock.h"

#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/physics/HingeJoint.h"

TETHERED_COMPONENT(IceCreamLock)

void IceCreamLock::Awake() { _hingeJoint = GetComponent<engine::HingeJoint>(); }

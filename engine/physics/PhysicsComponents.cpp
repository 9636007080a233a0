/*
 * Ties the physics world into the frame loop by calling PhysicsWorld::InstallHooks on the first
 * call; a static flag makes later calls return at once.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/io/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  PhysicsWorld::InstallHooks();
}

}  // namespace engine

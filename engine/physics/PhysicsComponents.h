#pragma once

namespace engine {

// Registers Rigidbody, the collider kinds and HingeJoint with the component registry and installs
// the physics step in the frame. Safe to call more than once.
void RegisterPhysicsComponents();

}  // namespace engine

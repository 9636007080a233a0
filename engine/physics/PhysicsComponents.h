#pragma once

namespace engine {

// Installs the physics step in the frame (Rigidbody, the collider kinds and HingeJoint register
// themselves). Safe to call more than once.
void RegisterPhysicsComponents();

}  // namespace engine

#pragma once

namespace engine {

// Creates the collider registry and installs the rope step (after Bullet) and the contact report (after the
// physics callbacks). Safe to call more than once.
void RegisterRopeComponents();

}  // namespace engine

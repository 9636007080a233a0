#pragma once

namespace engine {

// Registers Animator, the controller loader (".controller.json") and the frame hook that
// advances animators after Update. Safe to call more than once.
void RegisterAnimComponents();

}  // namespace engine

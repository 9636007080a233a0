#pragma once

namespace engine {

// Installs the controller loader (".controller.json") and the frame hook that advances animators
// after Update (Animator registers itself). Safe to call more than once.
void RegisterAnimComponents();

}  // namespace engine

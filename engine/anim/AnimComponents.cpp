/*
 * Hooks the animator system into the engine: controller files load as AnimatorController assets,
 * and a frame hook steps the enabled animators with the frame's delta time.
 */
#include "engine/anim/AnimComponents.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Time.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/Resources.h"

namespace engine {

void RegisterAnimComponents() {
  static bool done = false;
  // A second hook would advance the animators twice a frame.
  if (done) return;
  done = true;
  Resources::RegisterLoader<AnimatorController>(
      {".controller.json"}, [](const std::string&, const std::string& file) {
        return std::shared_ptr<Asset>(AnimatorController::LoadFile(file));
      });
  // After Update, coroutines and tweens (orders below 20), before LateUpdate.
  PlayerLoop::AddHook(FrameStage::AfterUpdate, 20, [] { Animator::UpdateAll(Time::deltaTime); });
}

}  // namespace engine

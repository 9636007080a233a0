#include "engine/ui/UiComponents.h"

#include "engine/core/PlayerLoop.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

void RegisterUiComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  Resources::RegisterLoader<Sprite>(
      {".png"}, [](const std::string&, const std::string& file) -> std::shared_ptr<Asset> {
        return Sprite::LoadFile(file);
      });
  // Input::BeginFrame runs at order 0 of the same stage; pointers are read after it.
  PlayerLoop::AddHook(FrameStage::Input, 10, [] { EventSystem::ProcessCurrent(); });
  // After the camera brain (order 0), so camera canvases follow the camera's final pose.
  PlayerLoop::AddHook(FrameStage::AfterLateUpdate, 100, [] { Canvas::ForceUpdateCanvases(); });
}

}  // namespace engine

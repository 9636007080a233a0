#include "game/ui/DoubleHandGuidPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/ui/Image.h"
#include "game/core/GameControl.h"
#include "game/ui/UIPanelManager.h"

void DoubleHandGuidPanel::Reflect(engine::FieldTable<DoubleHandGuidPanel>& t) {
  t.Field("RightHandImage", &DoubleHandGuidPanel::RightHandImage)
      .Field("LeftHandImage", &DoubleHandGuidPanel::LeftHandImage);
}

TETHERED_COMPONENT(DoubleHandGuidPanel)

void DoubleHandGuidPanel::PanelInit() {
  if (haveInit) return;
  haveInit = true;
  // Over the homes of the cat's (right) and the dog's (left) sticks.
  const auto w = static_cast<float>(engine::Screen::width);
  const auto h = static_cast<float>(engine::Screen::height);
  rightHome_ = {w * 0.75f, h * 0.25f};
  leftHome_ = {w * 0.25f, h * 0.25f};
}

void DoubleHandGuidPanel::OnEnter() {
  gameObject()->SetActive(true);
  heldPlay_ = false;
  if (GameControl* control = GameControl::Instance())
    if (control->gameProcess == GameProcess::InGame) {
      control->gameProcess = GameProcess::PauseGame;
      heldPlay_ = true;
    }
  PanelInit();
  Bob(RightHandImage.get(), rightHome_);
  Bob(LeftHandImage.get(), leftHome_);
  countdown_.Kill();
  countdown_ = engine::Tween::DelayedCall(kShowSeconds, [this] { CloseSelf(); });
}

// Every showing starts from the home: a hand stopped halfway up would otherwise climb higher each
// time the guide is shown again.
void DoubleHandGuidPanel::Bob(engine::Image* hand, engine::Vector2 home) {
  if (!hand) return;
  engine::Transform* t = hand->transform();
  engine::Tween::Kill(t);
  t->SetPosition({home.x, home.y, 0});
  engine::Tween::MoveY(t, home.y + kBobHeight, kBobSeconds).SetLoops(-1, engine::LoopType::Restart);
}

// Only the guide itself: a win or a fail may have replaced it on top meanwhile.
void DoubleHandGuidPanel::CloseSelf() {
  const auto stack = UIPanelManager::Instance().StackNames();
  if (!stack.empty() && stack.back() == "DoubleHandGuidPanel") UIPanelManager::Instance().PopPanel();
}

void DoubleHandGuidPanel::OnExit() {
  gameObject()->SetActive(false);
  countdown_.Kill();
  if (RightHandImage) engine::Tween::Kill(RightHandImage->transform());
  if (LeftHandImage) engine::Tween::Kill(LeftHandImage->transform());
  // A win or a fail during the guide ended play; handing play back would undo it.
  if (GameControl* control = GameControl::Instance())
    if (heldPlay_ && control->gameProcess == GameProcess::PauseGame)
      control->gameProcess = GameProcess::InGame;
  heldPlay_ = false;
}

#pragma once
#include <array>

#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"
#include "game/core/GameEnums.h"

class TouchMove;

// What the in-game panel shows of the fingers: the floating joystick images and the wish bubbles
// that follow the heads. The panel implements it and hands itself to the router when it is set up.
class TouchPanel {
 public:
  virtual void OnTouchEnter(CatOrDog pet, const engine::Touch& touch) = 0;
  virtual void OnTouchHold(CatOrDog pet, const engine::Touch& touch) = 0;
  virtual void OnTouchEnd(CatOrDog pet) = 0;
  virtual void CatOrDogWantFollow(TouchMove* cat, TouchMove* dog) = 0;

 protected:
  ~TouchPanel() = default;
};

// Turns one or two fingers into pushes on the two heads. A finger that touches down on the left
// half of the screen takes the dog's head, one on the right half the cat's; each finger is a
// floating joystick anchored where it touched down. Touching down on a locked head lets it go
// unless it is locked for good. It rides on the controller's object, so it lives across scene
// loads and takes each level's heads from "CatNDogInit".
//
// Handled fingers are 0 and 1 (the phone's first two, the window's left and right mouse buttons)
// and the window's two keyboard sticks; any other finger, and any touch after the first two, is
// ignored. A cancelled touch lets go of its head as a lifted one does, and so does a finger that
// is no longer on the screen (lifted while play was stopped, or while it was a third touch).
class TouchesManager : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);
  static void Reflect(engine::FieldTable<TouchesManager>& t);

  // The finger ids of the window's WASD and arrow-key sticks (engine/render/SdlInputBridge).
  static constexpr int kLeftStickFinger = 10;
  static constexpr int kRightStickFinger = 11;

  // Both pets were taken from the player for the rest of the level.
  bool bouthDeathLock = false;
  engine::Ref<TouchMove> CatHead;
  engine::Ref<TouchMove> DogHead;
  // The last drag on screen from its anchor, in pixels (x right, y up).
  engine::Vector3 screenDir;
  // The last world direction worked out from a drag, magnitude at most 2; shared by the fingers and
  // kept until a drag leaves the dead zone again, across touches too.
  engine::Vector3 moveDir;
  // The anchors of fingers 0 and 1, then of the two keyboard sticks; zero while the finger is up.
  std::array<engine::Vector3, 4> lastPoints{};
  // Whether the router saw each finger touch down. A finger pressed before play (the tap that
  // starts it) has no anchor, and a drag measured from (0, 0) would set a direction from nowhere.
  std::array<bool, 4> anchored{};

  // The in-game panel, null when there is none (or it is gone).
  TouchPanel* GamePlayPanelM() const;
  template <class Panel>
  void SetGamePlayPanelM(Panel* panel) {
    gamePlayPanel_ = panel;
    panelHooks_ = panel;
  }

  // The horizontal world direction of a drag on screen, seen through the main camera; zero without
  // one.
  static engine::Vector3 CalculateDirWithCameraXOZ(engine::Vector3 screenDir);

  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void Update() override;

 private:
  void OnCatNDogInit(TouchMove* cat, TouchMove* dog);
  void OnLevelInit(int levelIndex);
  void OnBouthDeathLock();

  void HandleTouch(const engine::Touch& touch);
  void TouchDown(const engine::Touch& touch, int slot);
  void TouchHeld(const engine::Touch& touch, int slot);
  void TouchEnded(const engine::Touch& touch, int slot);
  void LetGo(TouchMove* head);
  void LetGoOfLostFingers();
  void StopBoth();
  // The anchor slot of a handled finger, -1 for a finger that is ignored.
  static int FingerSlot(int fingerId);

  // The dead zone in pixels: a drag shorter than this from its anchor keeps the last direction.
  float deltaDis_ = 50;
  engine::Ref<engine::MonoBehaviour> gamePlayPanel_;
  TouchPanel* panelHooks_ = nullptr;
};

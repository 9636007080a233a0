/*
 * Routes the first two touches of a frame to the two heads and turns drags into pushes. Update
 * releases heads whose finger has gone, checks that play is running, then hands the touches to
 * HandleTouch, which sorts them by phase: a press claims a head and sets an anchor, a held finger
 * is measured against that anchor and pushes, an end releases. A head remembers its finger in
 * holdFingerID, while the anchors sit in arrays indexed by FingerSlot. Update does nothing until
 * both heads are set.
 */
#include "TouchesManager.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/pets/TouchMove.h"

void TouchesManager::Reflect(engine::FieldTable<TouchesManager>& t) {
  t.Field("deltaDis", &TouchesManager::deltaDis_).Range(0, 100000);
}

TETHERED_COMPONENT(TouchesManager)

TouchPanel* TouchesManager::GamePlayPanelM() const { return gamePlayPanel_ ? panelHooks_ : nullptr; }

void TouchesManager::OnEnable() {
  Messenger::AddListener(StringMgr::CatNDogInit, this, &TouchesManager::OnCatNDogInit);
  Messenger::AddListener(StringMgr::LevelInit, this, &TouchesManager::OnLevelInit);
  Messenger::AddListener(StringMgr::BouthDeathLock, this, &TouchesManager::OnBouthDeathLock);
}

void TouchesManager::OnDisable() {
  Messenger::RemoveListener(StringMgr::CatNDogInit, this, &TouchesManager::OnCatNDogInit);
  Messenger::RemoveListener(StringMgr::LevelInit, this, &TouchesManager::OnLevelInit);
  Messenger::RemoveListener(StringMgr::BouthDeathLock, this, &TouchesManager::OnBouthDeathLock);
}

void TouchesManager::OnCatNDogInit(TouchMove* cat, TouchMove* dog) {
  CatHead = cat;
  DogHead = dog;
}

void TouchesManager::OnLevelInit(int) { bouthDeathLock = false; }

void TouchesManager::OnBouthDeathLock() { bouthDeathLock = true; }

// Runs outside the play check in Update, so the panel keeps getting the heads while touches are
// ignored.
void TouchesManager::FixedUpdate() {
  if (TouchPanel* panel = GamePlayPanelM(); panel && CatHead && DogHead)
    panel->CatOrDogWantFollow(CatHead, DogHead);
}

// Lost fingers are released before the early returns below: a head whose finger was lifted while
// play was stopped would otherwise keep its holdFingerID, and TouchDown would refuse it a new
// finger.
void TouchesManager::Update() {
  if (!CatHead || !DogHead) return;
  LetGoOfLostFingers();
  const GameControl* control = GameControl::Instance();
  if (!control || control->gameProcess != GameProcess::InGame || bouthDeathLock || control->PauseGame()) {
    StopBoth();
    return;
  }
  const auto& touches = engine::Input::touches();
  // Braking waits until no touch is left, so lifting one of two fingers lets that head coast.
  if (touches.empty()) {
    StopBoth();
    return;
  }
  // Copied: handling a touch runs game code (a head's unlock broadcasts) while the list is read.
  const engine::Touch first = touches[0];
  const bool two = touches.size() >= 2;
  const engine::Touch second = two ? touches[1] : engine::Touch{};
  HandleTouch(first);
  if (two) HandleTouch(second);
}

// Finger 10 gives slot 2 and finger 11 slot 3; a result of -1 must be rejected before it indexes
// lastPoints or anchored.
int TouchesManager::FingerSlot(int fingerId) {
  switch (fingerId) {
    case 0:
    case 1:
      return fingerId;
    case kLeftStickFinger:
      return 2;
    case kRightStickFinger:
      return 3;
    default:
      return -1;
  }
}

void TouchesManager::HandleTouch(const engine::Touch& touch) {
  const int slot = FingerSlot(touch.fingerId);
  if (slot < 0 || !CatHead || !DogHead) return;  // the first touch's reactions may have ended the level
  switch (touch.phase) {
    case engine::TouchPhase::Began:
      TouchDown(touch, slot);
      break;
    case engine::TouchPhase::Moved:
    case engine::TouchPhase::Stationary:
      TouchHeld(touch, slot);
      break;
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Canceled:  // the system took the finger: it is gone all the same
      TouchEnded(touch, slot);
      break;
  }
}

void TouchesManager::TouchDown(const engine::Touch& touch, int slot) {
  const bool dogSide = touch.position.x < static_cast<float>(engine::Screen::width) * 0.5f;
  TouchMove* head = dogSide ? DogHead.get() : CatHead.get();
  // A head keeps its first finger: a second press on the same side sets its own anchor but claims
  // nothing.
  if (head->holdFingerID == -1) {
    if (TouchPanel* panel = GamePlayPanelM()) panel->OnTouchEnter(head->selfType, touch);
    head->holdFingerID = touch.fingerId;
    head->isHold = true;
    head->AnimalShout();
    head->TryUnlockHead();
  }
  lastPoints[slot] = engine::Vector3(touch.position);
  anchored[slot] = true;
}

void TouchesManager::TouchHeld(const engine::Touch& touch, int slot) {
  if (!anchored[slot]) return;
  const engine::Vector3 position(touch.position);
  const engine::Vector3 anchor = lastPoints[slot];
  // With the default dead zone of 50, an anchor at (200, 300) and a finger at (230, 340) are
  // exactly 50 apart, so the drag (30, 40) counts. For a level camera facing +z with +x to its
  // right it becomes (30, 0, 40), clamped to (1.2, 0, 1.6). The inequality test matters when
  // deltaDis is 0: a finger still on its anchor would otherwise overwrite moveDir with zero.
  if (position != anchor && engine::Vector3::Distance(position, anchor) >= deltaDis_) {
    screenDir = position - anchor;
    moveDir = engine::Vector3::ClampMagnitude(CalculateDirWithCameraXOZ(screenDir), 2);
  }
  TouchPanel* panel = GamePlayPanelM();
  if (DogHead->holdFingerID == touch.fingerId) {
    if (panel) panel->OnTouchHold(CatOrDog::Dog, touch);
    DogHead->DoMove(moveDir);
  } else if (CatHead->holdFingerID == touch.fingerId) {
    if (panel) panel->OnTouchHold(CatOrDog::Cat, touch);
    CatHead->DoMove(moveDir);
  }
}

void TouchesManager::TouchEnded(const engine::Touch& touch, int slot) {
  if (DogHead->holdFingerID == touch.fingerId)
    LetGo(DogHead);
  else if (CatHead->holdFingerID == touch.fingerId)
    LetGo(CatHead);
  lastPoints[slot] = engine::Vector3::zero();
  anchored[slot] = false;
}

// Clears the hold alone; a head that is locked stays locked.
void TouchesManager::LetGo(TouchMove* head) {
  if (TouchPanel* panel = GamePlayPanelM()) panel->OnTouchEnd(head->selfType);
  head->holdFingerID = -1;
  head->isHold = false;
}

// Searches the whole touch list, not just the two touches Update handles, so a finger pushed to
// third place keeps its head.
void TouchesManager::LetGoOfLostFingers() {
  const auto& touches = engine::Input::touches();
  for (TouchMove* head : {DogHead.get(), CatHead.get()}) {
    const int finger = head->holdFingerID;
    if (finger == -1) continue;
    if (std::any_of(touches.begin(), touches.end(),
                    [finger](const engine::Touch& t) { return t.fingerId == finger; }))
      continue;
    LetGo(head);
    if (const int slot = FingerSlot(finger); slot >= 0) {
      lastPoints[slot] = engine::Vector3::zero();
      anchored[slot] = false;
    }
  }
}

void TouchesManager::StopBoth() {
  CatHead->StopMove();
  DogHead->StopMove();
}

engine::Vector3 TouchesManager::CalculateDirWithCameraXOZ(engine::Vector3 screenDir) {
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return engine::Vector3::zero();
  const engine::Transform* view = camera->transform();
  engine::Vector3 forward = view->forward();
  engine::Vector3 right = view->right();
  forward.y = 0;
  right.y = 0;
  return forward * screenDir.y + right * screenDir.x;
}

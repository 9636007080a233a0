/*
 * Runs the screen of a loaded level in two states, before play and in play, with DragPlaySet
 * switching between them. PanelInit works out the stick homes and wires the buttons once,
 * PanelConfig resets the display at each entry, and Subscribe then ties the panel to the game's
 * messages until OnExit. Update waits for the tap that starts play and times the guide hand, while
 * LateUpdate moves the hint bubbles. The panel hands itself to TouchesManager, and the touch and
 * mouse methods place the sticks and their knobs from screen positions.
 */
#include "game/ui/GamePlayPanel.h"

#include <algorithm>
#include <string>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/jobs/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/SDKManager.h"
#include "game/core/CameraControl.h"
#include "game/core/GameControl.h"
#include "game/core/GameSetting.h"
#include "game/core/LevelSetting.h"
#include "game/core/Messenger.h"
#include "game/mechanisms/SlingShotBall.h"
#include "game/pets/TouchMove.h"
#include "game/pets/WinCondition.h"
#include "game/skins/SkinInfo.h"
#include "game/skins/SkinManager.h"
#include "game/ui/UIPanelManager.h"
#include "game/ui/UiShown.h"

namespace {

// The farthest a knob may sit from the middle of its stick, in the stick's local units, because
// KnobTo clamps the local position and not the screen one.
constexpr float kKnobReach = 90.0f;
// How far the ball-shot hand bobs down, screen pixels.
constexpr float kGuideHandTravel = 200.0f;

// Null when the parent is missing or has too few children: index 1 needs at least two.
engine::Image* ImageOnChild(engine::Component* parent, int index) {
  if (!parent || parent->transform()->childCount() <= index) return nullptr;
  return parent->transform()->GetChild(index)->gameObject()->GetComponent<engine::Image>();
}

// A null widget is passed over, so callers can hand in template references without checking them
// first.
void PlaceOnScreen(engine::Component* c, engine::Vector2 screen) {
  if (c) c->transform()->SetPosition({screen.x, screen.y, 0});
}

// A world position as the main camera sees it; the origin without a camera.
engine::Vector2 ToScreen(engine::Vector3 world) {
  const engine::Camera* cam = engine::Camera::main();
  if (!cam) return {};
  const engine::Vector3 p = cam->WorldToScreenPoint(world);
  return {p.x, p.y};
}

// True while the event system has a selected object, such as a button. Update and StickDown hold
// back then, so that pressing a control does not also start the level or move a stick.
bool ControlSelected() {
  const engine::EventSystem* events = engine::EventSystem::current();
  return events && events->currentSelectedGameObject();
}

// Default stands for both pets in the bubble methods, but a stick belongs to one pet, so the stick
// methods drop it with this test.
bool IsPet(CatOrDog type) { return type == CatOrDog::Cat || type == CatOrDog::Dog; }

}  // namespace

void GamePlayPanel::Reflect(engine::FieldTable<GamePlayPanel>& t) {
  t.Field("curLevelText", &GamePlayPanel::curLevelText)
      .Field("CoinText", &GamePlayPanel::CoinText)
      .Field("OutGameTrans", &GamePlayPanel::OutGameTrans)
      .Field("SettingButton", &GamePlayPanel::SettingButton)
      .Field("ShopButton", &GamePlayPanel::ShopButton)
      .Field("DragAndPlay", &GamePlayPanel::DragAndPlay)
      .Field("HoldAndDrag", &GamePlayPanel::HoldAndDrag)
      .Field("InGameTrans", &GamePlayPanel::InGameTrans)
      .Field("ReplayButton", &GamePlayPanel::ReplayButton)
      .Field("SkipButton", &GamePlayPanel::SkipButton)
      .Field("CatControlImage", &GamePlayPanel::CatControlImage)
      .Field("DogControlImage", &GamePlayPanel::DogControlImage)
      .Field("GuideHandImage", &GamePlayPanel::GuideHandImage)
      .Field("CatWant", &GamePlayPanel::CatWant)
      .Field("DogWant", &GamePlayPanel::DogWant)
      .Field("BitItSprite", &GamePlayPanel::BitItSprite)
      .Field("OtherHints", &GamePlayPanel::OtherHints)
      .Field("debugButton", &GamePlayPanel::debugButton);
}

TETHERED_COMPONENT(GamePlayPanel)

void GamePlayPanel::Awake() {
  // Bound for the component's whole life, unlike the messages in Subscribe, so that pets set up
  // while the panel is closed still choose the hint.
  Messenger::AddListener(StringMgr::CatNDogInit, this, &GamePlayPanel::OnCatNDogInit);
}

void GamePlayPanel::OnDestroy() {
  Messenger::RemoveListener(StringMgr::CatNDogInit, this, &GamePlayPanel::OnCatNDogInit);
}

void GamePlayPanel::PanelInit() {
  if (haveInit) return;
  haveInit = true;
  const auto w = static_cast<float>(engine::Screen::width);
  const auto h = static_cast<float>(engine::Screen::height);
  // On a screen of 1080 by 1920 the cat's stick rests at (810, 480) and the dog's at (270, 480).
  // The size is read once, at the first entry.
  catImagePosition = {w * 0.75f, h * 0.25f};
  dogImagePosition = {w * 0.25f, h * 0.25f};
  dogImage = ImageOnChild(DogControlImage.get(), 0);
  catImage = ImageOnChild(CatControlImage.get(), 0);
  CatNeedImage = ImageOnChild(CatWant.get(), 1);
  DogNeedImage = ImageOnChild(DogWant.get(), 1);
  if (GameControl* control = GameControl::Instance())
    if (auto* router = control->gameObject()->GetComponent<TouchesManager>()) router->SetGamePlayPanelM(this);
  if (ReplayButton) ReplayButton->onClick.AddListener(this, &GamePlayPanel::InGameReplay);
  if (SkipButton) SkipButton->onClick.AddListener(this, &GamePlayPanel::InGameSkip);
  if (SettingButton)
    SettingButton->onClick.AddListener(this, [] { UIPanelManager::Instance().PushPanel("SettingPanel"); });
  if (ShopButton)
    ShopButton->onClick.AddListener(this, [] {
      if (GameControl* control = GameControl::Instance()) control->LoadModelShowScene();
      UIPanelManager::Instance().PushPanel("SkinShopPanel");
    });
  if (debugButton) engine::Object::Destroy(debugButton->gameObject());
}

void GamePlayPanel::PanelConfig() {
  // Has to come first: the lines below use the homes and the knob references it sets.
  PanelInit();
  DragPlaySet(true);
  if (CoinText) CoinText->text = std::to_string(GameSetting::CoinCount());
  SetShown(GuideHandImage.get(), false);
  if (curLevelText)
    if (GameControl* control = GameControl::Instance())
      curLevelText->text = "LEVEL " + std::to_string(control->CurLevel());
  PlaceOnScreen(CatControlImage.get(), catImagePosition);
  PlaceOnScreen(DogControlImage.get(), dogImagePosition);
  if (catImage) catImage->transform()->SetLocalPosition({});
  if (dogImage) dogImage->transform()->SetLocalPosition({});
  // Undoes the hiding that DragPlaySet(true) did above, now that both sticks are back home with
  // their knobs centred.
  SetShown(CatControlImage.get(), true);
  SetShown(DogControlImage.get(), true);
  SetShown(CatWant.get(), false);
  SetShown(DogWant.get(), false);
  for (auto& hint : OtherHints) SetShown(hint.get(), false);
  ShowSkinHint();
  // A lock left from the last level would otherwise keep the sticks hidden when StartGame calls
  // DragPlaySet(false).
  haveDeathLock = false;
}

// One list serves both adding and removing, so an event hooked on entry is also released on exit.
// The handler's type is left open because the handlers take different arguments.
void GamePlayPanel::Subscribe(bool on) {
  auto hook = [&](const auto& event, auto handler) {
    if (on)
      Messenger::AddListener(event, this, handler);
    else
      Messenger::RemoveListener(event, this, handler);
  };
  hook(StringMgr::BouthDeathLock, &GamePlayPanel::OnBouthDeathLock);
  hook(StringMgr::ShowBitIt, &GamePlayPanel::OnShowBitIt);
  hook(StringMgr::HintBroadcast, &GamePlayPanel::ShowCatOrDoglWant);
  hook(StringMgr::HideHint, &GamePlayPanel::HideCatOrDogWant);
  hook(StringMgr::otherHintBroadcast, &GamePlayPanel::OnShowOtherHint);
  hook(StringMgr::otherHideHint, &GamePlayPanel::OnHideOtherHint);
  hook(StringMgr::ShowControlImage, &GamePlayPanel::ShowControlImage);
  hook(StringMgr::CoinCountChange, &GamePlayPanel::OnCoinCountChange);
  hook(StringMgr::GetReward, &GamePlayPanel::OnGetReward);
  hook(StringMgr::CloseRewardAd, &GamePlayPanel::OnRewardAdClose);
  hook(StringMgr::BallShotGuide, &GamePlayPanel::OnBallShotGuide);
}

void GamePlayPanel::OnEnter() {
  PanelConfig();
  gameObject()->SetActive(true);
  Subscribe(true);
}

void GamePlayPanel::OnExit() {
  SDKManager::Instance()->HideBanner();
  gameObject()->SetActive(false);
  Subscribe(false);
  // Only the pairs go here; the bubbles themselves are hidden by PanelConfig at the next entry.
  HintsShowDic.clear();
}

void GamePlayPanel::OnPause() {
  // Update stops at this flag, and with it the start tap and the guide timer. LateUpdate does not
  // read it; emptying the list is what leaves it nothing to move.
  StopUpdate = true;
  HintsShowDic.clear();
}

void GamePlayPanel::OnResume() {
  StopUpdate = false;
  // Coins or owned skins may have changed while the panel was paused, so the mark is worked out
  // again.
  ShowSkinHint();
}

void GamePlayPanel::DragPlaySet(bool dragActive) {
  if (OutGameTrans) OutGameTrans->gameObject()->SetActive(dragActive);
  if (InGameTrans) InGameTrans->gameObject()->SetActive(!dragActive);
  dragPlayListen = dragActive;
  // Sticks belong to play, and not after OnBouthDeathLock. The lock is kept as a flag because
  // hiding the images alone would be undone by the next switch to play.
  const bool sticks = !dragActive && !haveDeathLock;
  SetShown(CatControlImage.get(), sticks);
  SetShown(DogControlImage.get(), sticks);
}

void GamePlayPanel::Update() {
  GameControl* control = GameControl::Instance();
  // Leaving before the timer is advanced means that held frames do not count towards hiding the
  // guide hand.
  if (StopUpdate || (control && control->PauseGame())) return;
  // StartGame clears dragPlayListen through DragPlaySet(false), so later taps during play do not
  // start the level again.
  if (dragPlayListen && engine::Input::GetPrimaryPointerDown() && !ControlSelected()) StartGame();
  handHideTimer.OnUpdate(engine::Time::deltaTime);
  // handHideListen makes the hiding happen once per guide, even if the timer goes on reporting
  // that it has finished.
  if (handHideListen && handHideTimer.IsFinish) {
    SetShown(GuideHandImage.get(), false);
    handHideListen = false;
  }
}

void GamePlayPanel::LateUpdate() {
  // A pair with a null on either side is skipped here, not removed.
  for (auto& [follow, bubble] : HintsShowDic)
    if (follow && bubble) PlaceOnScreen(bubble.get(), ToScreen(follow->transform()->position()));
}

void GamePlayPanel::OnBallShotGuide(SlingShotBall* ball) {
  engine::Image* hand = GuideHandImage.get();
  if (!ball || !hand) return;
  const engine::Vector2 start = ToScreen(ball->transform()->position());
  PlaceOnScreen(hand, start);
  SetShown(hand, true);
  // A second guide replaces the first one's bobbing instead of adding to it.
  engine::Tween::Kill(hand->gameObject());
  // The lambdas below hold this bare pointer, so the tween is linked to the hand's object and must
  // not outlive it.
  engine::Transform* at = hand->transform();
  // For a ball at screen height 900 the hand swings between 900 and 700, half a second each way.
  // Only y is driven; x and z are read afresh at each step, so the hand keeps them.
  engine::Tween::To<float>([at] { return at->position().y; },
                           [at](float y) {
                             const engine::Vector3 p = at->position();
                             at->SetPosition({p.x, y, p.z});
                           },
                           start.y - kGuideHandTravel, 0.5f)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetLink(hand->gameObject());
  // Restarting gives a repeated guide its full time instead of what was left of the previous one.
  handHideTimer.ReStart();
  handHideListen = true;
}

void GamePlayPanel::StartGame() {
  DragPlaySet(false);
  GameControl* control = GameControl::Instance();
  // Set before GameStart is broadcast, so that a listener reading the process already finds play
  // running.
  if (control) control->gameProcess = GameProcess::InGame;
  SDKManager* sdk = SDKManager::Instance();
  sdk->ShowBanner();
  sdk->OnLevelStart(control ? control->CurLevel() : 1);
  Messenger::Broadcast(StringMgr::GameStart);
  // The camera change made here is limited to level index 1 and needs the level's own settings to
  // be present.
  if (control && control->CurLevelIndex() == 1 && control->levelSetting)
    if (CameraControl* camera = CameraControl::Instance())
      camera->ChangeCamera(control->levelSetting->cameraType);
}

void GamePlayPanel::ShowSkinHint() {
  if (!ShopButton || ShopButton->transform()->childCount() == 0) return;
  engine::GameObject* mark = ShopButton->transform()->GetChild(0)->gameObject();
  // Turned off first, so that the early return without a SkinManager and a search with no match
  // both leave it hidden.
  mark->SetActive(false);
  const SkinManager* skins = SkinManager::Instance();
  if (!skins) return;
  const int coins = GameSetting::CoinCount();
  // One skin that can be bought now is enough. With 500 coins an unowned coin skin at 500 lights
  // the mark and one at 501 does not; skins got in other ways are passed over.
  for (const SkinInfo& skin : skins->skinsInfo)
    if (skin.getWay == GetWay::CoinBuy && skin.CoinCost <= coins && !skins->CheckSkinGot(skin)) {
      mark->SetActive(true);
      return;
    }
}

void GamePlayPanel::OnCatNDogInit(TouchMove* /*cat*/, TouchMove* /*dog*/) {
  // In the other A/B groups both hints stay as they are.
  if (SDKManager::Instance()->TestGroup() != ABTestGroup::Default) return;
  // No slingshot exists in the game yet, so every level is a drag level.
  SetShown(HoldAndDrag.get(), false);
  SetShown(DragAndPlay.get(), true);
}

void GamePlayPanel::StickDown(CatOrDog animalType, engine::Vector2 screen, bool show) {
  if (ControlSelected() || !IsPet(animalType)) return;
  engine::Image* base = animalType == CatOrDog::Cat ? CatControlImage.get() : DogControlImage.get();
  PlaceOnScreen(base, screen);
  // A mouse press also turns the stick on; a touch only moves it, so a hidden stick stays hidden.
  if (show) SetShown(base, true);
}

void GamePlayPanel::KnobTo(CatOrDog animalType, engine::Vector2 screen) {
  if (!IsPet(animalType)) return;
  engine::Image* knob = animalType == CatOrDog::Cat ? catImage.get() : dogImage.get();
  if (!knob) return;
  // Putting the knob right under the finger first lets the transform turn the screen position into
  // a local one, which can then be clamped. A local offset of (120, 160) is 200 long and is cut to
  // 90, giving (54, 72); one within 90 stays as it is.
  PlaceOnScreen(knob, screen);
  const engine::Vector3 local = knob->transform()->localPosition();
  const engine::Vector2 clamped = engine::Vector2::ClampMagnitude({local.x, local.y}, kKnobReach);
  knob->transform()->SetLocalPosition({clamped.x, clamped.y, 0});
}

void GamePlayPanel::OnTouchEnter(CatOrDog animalType, const engine::Touch& touch) {
  StickDown(animalType, touch.position, false);
}

void GamePlayPanel::OnMouseClickDown(CatOrDog animalType) {
  const engine::Vector3 mouse = engine::Input::mousePosition();
  StickDown(animalType, {mouse.x, mouse.y}, true);
}

void GamePlayPanel::OnTouchHold(CatOrDog animalType, const engine::Touch& touch) {
  KnobTo(animalType, touch.position);
}

void GamePlayPanel::OnMouseHold(CatOrDog animalType) {
  const engine::Vector3 mouse = engine::Input::mousePosition();
  KnobTo(animalType, {mouse.x, mouse.y});
}

void GamePlayPanel::OnTouchEnd(CatOrDog animalType) {
  if (!IsPet(animalType)) return;
  const bool cat = animalType == CatOrDog::Cat;
  // Zero is local to the stick, so the knob is centred whether the stick moves home before or
  // after it.
  if (engine::Image* knob = cat ? catImage.get() : dogImage.get()) knob->transform()->SetLocalPosition({});
  PlaceOnScreen(cat ? CatControlImage.get() : DogControlImage.get(),
                cat ? catImagePosition : dogImagePosition);
}

void GamePlayPanel::OnMouseClickUp(CatOrDog animalType) { OnTouchEnd(animalType); }

void GamePlayPanel::ShowControlImage(CatOrDog catOrDog) {
  // Default is neither pet, so it passes both tests and shows both sticks.
  if (catOrDog != CatOrDog::Dog) SetShown(CatControlImage.get(), true);
  if (catOrDog != CatOrDog::Cat) SetShown(DogControlImage.get(), true);
}

void GamePlayPanel::OnBouthDeathLock() {
  haveDeathLock = true;
  SetShown(CatControlImage.get(), false);
  SetShown(DogControlImage.get(), false);
}

void GamePlayPanel::ShowCatOrDoglWant(CatOrDog animalType, StringMgr::SpriteRef sprite) {
  // A request without a picture is ignored, which leaves a bubble already on show untouched.
  if (!sprite) return;
  const bool cat = animalType == CatOrDog::Default || animalType == CatOrDog::Cat;
  const bool dog = animalType == CatOrDog::Default || animalType == CatOrDog::Dog;
  if (cat) {
    if (CatNeedImage) CatNeedImage->sprite = sprite;
    SetShown(CatWant.get(), true);
  }
  if (dog) {
    if (DogNeedImage) DogNeedImage->sprite = sprite;
    SetShown(DogWant.get(), true);
  }
  // The native size comes from the sprite, so this has to follow the assignments above. Both
  // pictures are measured, even if only one has changed.
  if (CatNeedImage && CatNeedImage->sprite) CatNeedImage->SetNativeSize();
  if (DogNeedImage && DogNeedImage->sprite) DogNeedImage->SetNativeSize();
}

void GamePlayPanel::HideCatOrDogWant(CatOrDog animalType) {
  if (animalType == CatOrDog::Cat || animalType == CatOrDog::Default) SetShown(CatWant.get(), false);
  if (animalType == CatOrDog::Dog || animalType == CatOrDog::Default) SetShown(DogWant.get(), false);
}

void GamePlayPanel::CatOrDogWantFollow(TouchMove* cat, TouchMove* dog) {
  // Hidden bubbles are moved too, so one shown afterwards already has the position last given for
  // its pet.
  if (cat) PlaceOnScreen(CatWant.get(), ToScreen(cat->transform()->position()));
  if (dog) PlaceOnScreen(DogWant.get(), ToScreen(dog->transform()->position()));
}

void GamePlayPanel::OnShowBitIt(LockObjectBase* lock, TouchMove* head) {
  // A win condition gets no bubble. A null lock passes this test, since the cast then gives null
  // as well.
  if (!head || dynamic_cast<WinCondition*>(lock)) return;
  GameControl* control = GameControl::Instance();
  if (!control || control->gameProcess == GameProcess::OutGame) return;
  const CatOrDog type = head->selfType;
  ShowCatOrDoglWant(type, BitItSprite);
  // The number serves only as a one-second delay: it runs evenly from 0 to 100, is near 50
  // halfway, and its end hides the bubble. The pet is captured by its type, so the callback does
  // not reach back into head.
  num = 0;
  // Never cancelled: a later bubble for the same head hides with the first countdown.
  engine::Tween::To<float>([this] { return static_cast<float>(num); },
                           [this](float v) { num = static_cast<int>(v); }, 100.0f, 1.0f)
      .SetEase(engine::Ease::Linear)
      .OnComplete([this, type] { HideCatOrDogWant(type); });
}

void GamePlayPanel::OnShowOtherHint(engine::GameObject* FollowObj, StringMgr::SpriteRef sprite) {
  if (!sprite || !FollowObj) return;
  // One bubble per followed object: a repeated request changes the picture of the bubble shown.
  for (auto& [follow, bubble] : HintsShowDic)
    if (follow.get() == FollowObj) {
      if (engine::Image* picture = ImageOnChild(bubble.get(), 1)) {
        picture->sprite = sprite;
        picture->SetNativeSize();
      }
      return;
    }
  for (auto& bubble : OtherHints) {
    // An inactive bubble counts as free. When all of them are in use, the loop ends and the
    // request is dropped.
    if (!bubble || bubble->gameObject()->activeSelf()) continue;
    if (engine::Image* picture = ImageOnChild(bubble.get(), 1)) {
      picture->sprite = sprite;
      picture->SetNativeSize();
    }
    bubble->gameObject()->SetActive(true);
    // The pair is what lets LateUpdate move the bubble and OnHideOtherHint find it again.
    HintsShowDic.emplace_back(FollowObj, bubble.get());
    return;
  }
}

void GamePlayPanel::OnHideOtherHint(engine::GameObject* FollowObj) {
  auto it = std::find_if(HintsShowDic.begin(), HintsShowDic.end(),
                         [&](const auto& entry) { return entry.first.get() == FollowObj; });
  if (it == HintsShowDic.end()) return;
  // Hiding comes before erase, which makes the iterator invalid; it also frees the bubble for the
  // next hint.
  SetShown(it->second.get(), false);
  HintsShowDic.erase(it);
}

void GamePlayPanel::OnCoinCountChange(int count) {
  if (CoinText) CoinText->text = std::to_string(count);
}

void GamePlayPanel::InGameReplay() {
  GameControl* control = GameControl::Instance();
  SDKManager* sdk = SDKManager::Instance();
  sdk->OnlevelRestart(control ? control->CurLevel() : 1, "Game_Replay");
  // The restart is reported either way, but the level is replayed from here only when no
  // interstitial was shown.
  if (!sdk->ShowInterstitial(GameStatus::InGameReplay) && control) control->GameReplay();
}

void GamePlayPanel::InGameSkip() {
  // The skip is only armed here, and only if the video was accepted; OnGetReward carries it out.
  if (SDKManager::Instance()->ShowRewardedAd("InGame_Skip")) SkipRewardListen = true;
}

void GamePlayPanel::OnGetReward() {
  if (!SkipRewardListen) return;
  // Cleared before the next level loads, so one video gives one skip.
  SkipRewardListen = false;
  GameControl* control = GameControl::Instance();
  if (!control) return;
  control->LoadNextLevel();
  // Reports the stored number, by now the level after the skipped one, as analytics expect.
  SDKManager::Instance()->OnlevelSkip(control->CurLevel(), "InGame");
}

// Also runs for videos started elsewhere, where the flag is already false and nothing changes.
void GamePlayPanel::OnRewardAdClose() { SkipRewardListen = false; }

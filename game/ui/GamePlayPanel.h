#pragma once
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/math/Vector2.h"
#include "game/core/MyTimer.h"
#include "game/core/StringMgr.h"
#include "game/pets/TouchesManager.h"
#include "game/ui/BasePanel.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

class LockObjectBase;
class TouchMove;

// The panel shown while a level is loaded. Before play: the level caption, the coins, the
// settings and shop buttons and the drag-to-play hint; the first tap on the play area starts the
// level. During play: replay and skip, the two control sticks that follow the fingers and the
// want bubbles over the heads.
class GamePlayPanel : public BasePanel, public TouchPanel {
 public:
  TETHERED_BASE(BasePanel);
  static void Reflect(engine::FieldTable<GamePlayPanel>& t);

  // From the template.
  engine::Ref<engine::Text> curLevelText;
  engine::Ref<engine::Text> CoinText;
  engine::Ref<engine::Transform> OutGameTrans;
  engine::Ref<engine::Button> SettingButton;
  engine::Ref<engine::Button> ShopButton;  // first child: the skin-available mark
  engine::Ref<engine::Image> DragAndPlay;
  engine::Ref<engine::Image> HoldAndDrag;
  engine::Ref<engine::Transform> InGameTrans;
  engine::Ref<engine::Button> ReplayButton;
  engine::Ref<engine::Button> SkipButton;
  engine::Ref<engine::Image> CatControlImage;
  engine::Ref<engine::Image> DogControlImage;
  engine::Ref<engine::Image> GuideHandImage;
  engine::Ref<engine::Image> dogImage;  // set up: the knob, first child of DogControlImage
  engine::Ref<engine::Image> catImage;  // set up: the knob, first child of CatControlImage
  engine::Ref<engine::RectTransform> CatWant;
  engine::Ref<engine::RectTransform> DogWant;
  StringMgr::SpriteRef BitItSprite;
  engine::Ref<engine::Image> CatNeedImage;  // set up: second child of CatWant
  engine::Ref<engine::Image> DogNeedImage;  // set up: second child of DogWant
  std::vector<engine::Ref<engine::RectTransform>> OtherHints;
  std::vector<std::pair<engine::Ref<engine::GameObject>, engine::Ref<engine::RectTransform>>> HintsShowDic;
  engine::Ref<engine::Button> debugButton;
  bool dragPlayListen = false;
  bool StopUpdate = false;
  bool haveInit = false;
  engine::Vector2 catImagePosition;
  engine::Vector2 dogImagePosition;
  bool SkipRewardListen = false;
  MyTimer handHideTimer{2};
  bool handHideListen = false;
  bool haveDeathLock = false;
  int num = 0;

  void OnEnter() override;
  void OnPause() override;
  void OnResume() override;
  void OnExit() override;

  void OnTouchEnter(CatOrDog animalType, const engine::Touch& touch) override;
  void OnTouchHold(CatOrDog animalType, const engine::Touch& touch) override;
  void OnTouchEnd(CatOrDog animalType) override;
  void OnMouseClickDown(CatOrDog animalType);
  void OnMouseHold(CatOrDog animalType);
  void OnMouseClickUp(CatOrDog animalType);
  void CatOrDogWantFollow(TouchMove* cat, TouchMove* dog) override;
  void ShowControlImage(CatOrDog catOrDog);

  void DragPlaySet(bool dragActive);
  void StartGame();
  void InGameReplay();
  void InGameSkip();
  void ShowCatOrDoglWant(CatOrDog animalType, StringMgr::SpriteRef sprite);
  void HideCatOrDogWant(CatOrDog animalType);
  void OnShowOtherHint(engine::GameObject* FollowObj, StringMgr::SpriteRef sprite);
  void OnHideOtherHint(engine::GameObject* FollowObj);
  void ShowSkinHint();

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void PanelInit();
  void PanelConfig();
  void Subscribe(bool on);
  void OnCatNDogInit(TouchMove* cat, TouchMove* dog);
  void OnBouthDeathLock();
  void OnBallShotGuide(SlingShotBall* ball);
  void OnShowBitIt(LockObjectBase* lock, TouchMove* head);
  void OnCoinCountChange(int count);
  void OnGetReward();
  void OnRewardAdClose();
  void StickDown(CatOrDog animalType, engine::Vector2 screen, bool show);
  void KnobTo(CatOrDog animalType, engine::Vector2 screen);
};

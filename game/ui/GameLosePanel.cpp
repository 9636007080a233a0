/*
 * Turns a failed level into a replay or a skip. Entering picks the title from the flag the fail
 * left behind, reports the fail and subscribes to two advert messages, which leaving drops again.
 * Replay runs at once unless an interstitial shows; skip takes two steps, since the button only
 * arms SkipRewardListen and the reward message later loads the next level.
 */
#include "game/ui/GameLosePanel.h"

#include "engine/core/GameObject.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ads/SDKManager.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/ui/UiShown.h"

void GameLosePanel::Reflect(engine::FieldTable<GameLosePanel>& t) {
  t.Field("ReplayButton", &GameLosePanel::ReplayButton)
      .Field("SkipButton", &GameLosePanel::SkipButton)
      .Field("Title", &GameLosePanel::Title)
      .Field("DogLoseTitle", &GameLosePanel::DogLoseTitle);
}

TETHERED_COMPONENT(GameLosePanel)

void GameLosePanel::LosePanelInit() {
  // OnEnter calls this at every showing, but the listeners are added only once for the panel's
  // life.
  if (haveInit) return;
  haveInit = true;
  if (ReplayButton) ReplayButton->onClick.AddListener(this, &GameLosePanel::OnReplayButtonClick);
  if (SkipButton) SkipButton->onClick.AddListener(this, &GameLosePanel::OnSkipButtonClick);
}

void GameLosePanel::Subscribe(bool on) {
  if (on) {
    Messenger::AddListener(StringMgr::GetReward, this, &GameLosePanel::OnGetReward);
    Messenger::AddListener(StringMgr::CloseRewardAd, this, &GameLosePanel::OnRewardAdClose);
  } else {
    Messenger::RemoveListener(StringMgr::GetReward, this, &GameLosePanel::OnGetReward);
    Messenger::RemoveListener(StringMgr::CloseRewardAd, this, &GameLosePanel::OnRewardAdClose);
  }
}

void GameLosePanel::OnEnter() {
  LosePanelInit();
  GameControl* control = GameControl::Instance();
  // Read before the flag is cleared below; without a GameControl the plain title is shown.
  const bool byDog = control && control->FailByDog;
  SetShown(Title.get(), !byDog);
  SetShown(DogLoseTitle.get(), byDog);
  // Each fail tells its own cause: the next one shows the dog's title only if the dog did it again.
  if (control) control->FailByDog = false;
  gameObject()->SetActive(true);
  SDKManager::Instance()->OnLevelFailed(GameControl::StoredLevel());
  Subscribe(true);
}

void GameLosePanel::OnExit() {
  gameObject()->SetActive(false);
  Subscribe(false);
}

void GameLosePanel::OnReplayButtonClick() {
  SDKManager* sdk = SDKManager::Instance();
  sdk->OnlevelRestart(GameControl::StoredLevel(), "Game_Fail");
  // With an advert on screen the replay waits for it to close.
  if (!sdk->ShowInterstitial(GameStatus::GameFailReplay))
    if (GameControl* control = GameControl::Instance()) control->GameReplay();
}

void GameLosePanel::OnSkipButtonClick() {
  if (SDKManager::Instance()->ShowRewardedAd("GameFail_Skip")) SkipRewardListen = true;
}

void GameLosePanel::OnGetReward() {
  // The message does not say which button asked for the video, and GamePlayPanel listens to it as
  // well; the flag lets through only a reward this panel asked for.
  if (!SkipRewardListen) return;
  SkipRewardListen = false;
  GameControl* control = GameControl::Instance();
  if (!control) return;
  control->LoadNextLevel();
  // Reports the stored number, by now the level after the skipped one, as analytics expect.
  SDKManager::Instance()->OnlevelSkip(control->CurLevel(), "Game_Fail");
}

// Closing the video ends the claim, so a reward asked for elsewhere later cannot skip a level
// here.
void GameLosePanel::OnRewardAdClose() { SkipRewardListen = false; }

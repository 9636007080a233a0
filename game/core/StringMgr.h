#pragma once
#include <memory>
#include <string>

#include "game/core/BusEvent.h"
#include "game/core/GameEnums.h"

namespace engine {
class GameObject;
class Sprite;
}  // namespace engine

// Game classes the events carry; each event's listeners and broadcasters see their definitions.
class LockObjectBase;
class SlingShotBall;
class TouchMove;

// Every event of the bus with its payload types, the persisted keys that belong to no single
// system, and the tag and layer names the components compare against. Names are compared exactly.
//
//   Messenger::AddListener(StringMgr::LockHead, this, &SimapleLock::OnHeadLocked);
//   Messenger::Broadcast(StringMgr::LockHead, lockTarget, this);  // (LockObjectBase*, TouchMove*)
struct StringMgr {
  // Sprites travel as the shared asset handle Resources::Load gives.
  using SpriteRef = std::shared_ptr<engine::Sprite>;

  // Events; comments say what the payload values are where the types do not.
  inline static const BusEvent<int> LevelInit{"LevelInit"};                         // level index
  inline static const BusEvent<TouchMove*, TouchMove*> CatNDogInit{"CatNDogInit"};  // cat head, dog head
  inline static const BusEvent<> GameStart{"GameStart"};
  inline static const BusEvent<> GameWin{"GameWin"};
  inline static const BusEvent<> GetWinCondition{"GetWinCondition"};
  inline static const BusEvent<> LoseWinCondition{"LoseWinCondition"};
  inline static const BusEvent<LockObjectBase*, TouchMove*> LockHead{"LockHead"};  // target, head
  inline static const BusEvent<LockObjectBase*> UnlockHead{"HeadUnlock"};          // target left
  inline static const BusEvent<> BouthLock{"BouthLock"};
  inline static const BusEvent<> BouthDeathLock{"BouthDeathLock"};
  inline static const BusEvent<> ShootAgain{"ShootAgain"};
  inline static const BusEvent<> OpenTheValve{"OpenTheValve"};
  inline static const BusEvent<> ShipArrive{"ShipArrive"};
  inline static const BusEvent<SlingShotBall*> BallShotGuide{"BallShotGuide"};       // ball to point at
  inline static const BusEvent<CatOrDog, SpriteRef> HintBroadcast{"HintBroadcast"};  // whose bubble
  inline static const BusEvent<CatOrDog> HideHint{"HideHint"};
  // The scene object the free bubble follows.
  inline static const BusEvent<engine::GameObject*, SpriteRef> otherHintBroadcast{"otherHintBroadcast"};
  inline static const BusEvent<engine::GameObject*> otherHideHint{"otherHideHint"};
  inline static const BusEvent<CatOrDog> ShowControlImage{"ShowControlImage"};
  inline static const BusEvent<LockObjectBase*, TouchMove*> ShowBitIt{"ShowBitIt"};  // target, head
  inline static const BusEvent<> GetReward{"GetReward"};
  inline static const BusEvent<> CloseRewardAd{"CloseRewardAd"};
  inline static const BusEvent<> DirtClean{"DirtClean"};
  inline static const BusEvent<int> CoinCountChange{"CoinCountChange"};  // new coin count
  inline static const BusEvent<> SkinSlotRefresh{"SkinSlotRefresh"};

  // Persisted keys.
  inline static const std::string CurLevel = "levelIndex";
  inline static const std::string CurMatSkinID = "CurMatSkinID";
  inline static const std::string CurModelSkinID = "CurModelSkinID";
  // The default material skin's id, also its ownership key.
  inline static const std::string DefaultMatSkinID = "000";

  struct Tags {
    inline static const std::string LockObject = "LockObject";
    inline static const std::string Coin = "Coin";
    inline static const std::string Thorn = "Thorn";
  };

  struct Layer {
    inline static const std::string CatOrDog = "CatOrDog";
    inline static const std::string Ground = "Ground";
    inline static const std::string Obstacle = "Obstacle";
  };
};

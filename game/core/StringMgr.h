#pragma once
#include <string>

// Every event name of the bus, the persisted keys that belong to no single system, and the tag
// and layer names the components compare against. Names are compared exactly.
struct StringMgr {
  // Events (payload types in brackets).
  inline static const std::string LevelInit = "LevelInit";      // (int level index)
  inline static const std::string CatNDogInit = "CatNDogInit";  // (cat TouchMove*, dog TouchMove*)
  inline static const std::string GameStart = "GameStart";
  inline static const std::string GameWin = "GameWin";
  inline static const std::string GetWinCondition = "GetWinCondition";
  inline static const std::string LoseWinCondition = "LoseWinCondition";
  inline static const std::string LockHead = "LockHead";      // (LockObjectBase*, TouchMove*)
  inline static const std::string UnlockHead = "HeadUnlock";  // (LockObjectBase* left)
  inline static const std::string BouthLock = "BouthLock";
  inline static const std::string BouthDeathLock = "BouthDeathLock";
  inline static const std::string ShootAgain = "ShootAgain";
  inline static const std::string OpenTheValve = "OpenTheValve";
  inline static const std::string ShipArrive = "ShipArrive";
  inline static const std::string BallShotGuide = "BallShotGuide";            // (SlingShotBall*)
  inline static const std::string HintBroadcast = "HintBroadcast";            // (CatOrDog, sprite)
  inline static const std::string HideHint = "HideHint";                      // (CatOrDog)
  inline static const std::string otherHintBroadcast = "otherHintBroadcast";  // (scene object, sprite)
  inline static const std::string otherHideHint = "otherHideHint";            // (scene object)
  inline static const std::string ShowControlImage = "ShowControlImage";      // (CatOrDog)
  inline static const std::string ShowBitIt = "ShowBitIt";                    // (LockObjectBase*, TouchMove*)
  inline static const std::string GetReward = "GetReward";
  inline static const std::string CloseRewardAd = "CloseRewardAd";
  inline static const std::string DirtClean = "DirtClean";
  inline static const std::string CoinCountChange = "CoinCountChange";  // (int coin count)
  inline static const std::string SkinSlotRefresh = "SkinSlotRefresh";

  // Persisted keys.
  inline static const std::string CurLevel = "levelIndex";
  inline static const std::string CurMatSkinID = "CurMatSkinID";
  inline static const std::string CurModelSkinID = "CurModelSkinID";
  // The default material skin's id, also its ownership key.
  inline static const std::string DefaultMatSkinID = "000";

  struct Tags {
    inline static const std::string LockObject = "LockObject";
    inline static const std::string Coin = "Coin";
  };

  struct Layer {
    inline static const std::string CatOrDog = "CatOrDog";
    inline static const std::string Ground = "Ground";
  };
};

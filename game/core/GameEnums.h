#pragma once
#include "engine/core/EnumNames.h"

// Which pet; Default means neither or both.
enum class CatOrDog { Default = 0, Cat = 1, Dog = 2 };

// The controller's play state; most level components act only InGame.
enum class GameProcess { OutGame = 0, InGame = 1, PauseGame = 2 };

// The occasion of an interstitial; the member name is the advert placement.
enum class GameStatus { GameWin = 0, GameFail = 1, GameFailReplay = 2, InGameReplay = 3 };

// The persisted A/B group.
enum class ABTestGroup { NoChange_30 = 0, Default = 1, NoChange_15 = 2 };

TETHERED_ENUM_NAMES(CatOrDog, {"Default", CatOrDog::Default}, {"Cat", CatOrDog::Cat}, {"Dog", CatOrDog::Dog})
TETHERED_ENUM_NAMES(GameProcess, {"OutGame", GameProcess::OutGame}, {"InGame", GameProcess::InGame},
                    {"PauseGame", GameProcess::PauseGame})
TETHERED_ENUM_NAMES(GameStatus, {"GameWin", GameStatus::GameWin}, {"GameFail", GameStatus::GameFail},
                    {"GameFailReplay", GameStatus::GameFailReplay},
                    {"InGameReplay", GameStatus::InGameReplay})
TETHERED_ENUM_NAMES(ABTestGroup, {"NoChange_30", ABTestGroup::NoChange_30}, {"Default", ABTestGroup::Default},
                    {"NoChange_15", ABTestGroup::NoChange_15})

// Camera modes; each member's name is the name of the virtual camera object that shows it.
enum class CameraType {
  None = 0,
  CM_LookForward = 1,
  CM_LookLeft = 2,
  CM_LookFocus = 3,
  CM_Bowling = 4,
  CM_BalloonView = 5,
  CM_StropView = 6,
  CM_TopView = 7,
  CM_ShopView = 8
};

TETHERED_ENUM_NAMES(CameraType, {"None", CameraType::None}, {"CM_LookForward", CameraType::CM_LookForward},
                    {"CM_LookLeft", CameraType::CM_LookLeft}, {"CM_LookFocus", CameraType::CM_LookFocus},
                    {"CM_Bowling", CameraType::CM_Bowling}, {"CM_BalloonView", CameraType::CM_BalloonView},
                    {"CM_StropView", CameraType::CM_StropView}, {"CM_TopView", CameraType::CM_TopView},
                    {"CM_ShopView", CameraType::CM_ShopView})

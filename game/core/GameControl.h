#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/jobs/MonoBehaviour.h"
#include "game/core/GameEnums.h"

namespace engine {
class Button;
class Canvas;
class GameObject;
class Material;
class Scene;
class TargetGroup;
enum class LoadSceneMode;
}  // namespace engine

class LevelSetting;

// The one controller that lives from the first scene to the end of the run: it picks and loads the
// level scene of the stored level number, sets each loaded level up, counts its win conditions and
// ends it in a win or a fail. It sits on the persistent systems object that the start scene and
// every level scene carry; the first one to wake stays in charge and every later copy removes itself.
class GameControl : public engine::MonoBehaviour {
 public:
  TETHERED_BASE(engine::MonoBehaviour);

  // The live controller; null until the first one woke (and again once it is gone).
  static GameControl* Instance();

  // The testing shortcuts K, R, C, Backspace, D (the debug panel) and G (the two-hand guide); on
  // unless the program turns them off.
  static inline bool keyboardShortcuts = true;
  // The IDs of the skin catalogue, whose ownership keys CleanData deletes; set by the skin manager.
  static inline std::function<std::vector<std::string>()> skinCatalogueIDs;

  engine::Ref<engine::GameObject> catNdog;
  engine::Ref<engine::GameObject> cat;
  engine::Ref<engine::GameObject> dog;
  GameProcess gameProcess = GameProcess::OutGame;
  engine::Ref<LevelSetting> levelSetting;
  engine::Ref<engine::TargetGroup> cameraTargetGroup;
  int WinConditionNum = 0;
  int GotCoinCount = 0;
  bool FailByDog = false;
  engine::Ref<engine::Canvas> otherCanvas;
  std::vector<int> OldScenesIndex{2, 4, 9, 10, 19, 20, 22, 23, 25, 31};
  std::shared_ptr<engine::Material> RopeMat;
  float size = 0;
  std::vector<engine::Ref<engine::Button>> buttons;
  bool restart = true;

  // "levelIndex", default 1; the setter stores max(value, 1).
  int CurLevel() const { return StoredLevel(); }
  // The same, for code that may run before any controller is awake (panels, analytics).
  static int StoredLevel();
  void SetCurLevel(int value);
  // The level index 1..levelCount that the stored number plays.
  int CurLevelIndex() const;
  // The scene LoadLevel loads for the current level under the current A/B group.
  std::string LevelSceneName() const;

  // Loads the level scene of CurLevelIndex; the arguments are not used.
  void LoadLevel(int curLevel = 0, bool firstLoad = false);
  void LoadNextLevel();
  void GameReplay();
  void GameWin();
  void GameFail();
  void HideCatNDog();
  void LoadModelShowScene();
  void UnloadSpecialScene(bool restart);
  void EatThenOut(CatOrDog catOrDog);
  void EatAndStore(float AddSize);
  void CleanData();
  // True while the consent dialog is open.
  bool PauseGame() const { return pauseGame_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // LoadLevel; false (with an error line) when the build has no scene for the level.
  bool RequestLevelScene();
  void OnGetWinCondition();
  void OnLoseWinCondition();
  void OnSceneLoad(engine::Scene* scene, engine::LoadSceneMode mode);
  void FindCatNDog();
  void LoadLevelSetting(int index);
  // The level's camera mode (level 1's own at its set-up) and the camera group on the pets.
  void PointCamera(int index);
  void OnConsentOpened();
  void OnConsentClosed();
  engine::Coroutine WinAfterDelay();
  // The default skin's key and those of the catalogue.
  static std::vector<std::string> SkinOwnershipKeys();

  bool pauseGame_ = false;
  bool registered_ = false;
  bool startedInFirstScene_ = false;
};

/*
 * Runs the level cycle from the stored level number. A load request turns the number into a scene
 * name, and the scene-loaded callback then finds the level's settings, pets and camera and opens
 * the play panel. Bus handlers count win conditions until the level's target is met, which ends
 * play and brings the win panel after a delay or an advert. Both endings do nothing while
 * gameProcess is OutGame and set it to OutGame themselves, so one round ends only once. The
 * restart flag lets a scene come back without being set up again.
 */
#include "GameControl.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "engine/camera/Camera.h"
#include "engine/camera/TargetGroup.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/SceneManager.h"
#include "engine/fx/Material.h"
#include "engine/input/Input.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/jobs/Tween.h"
#include "engine/rope/RopeRenderer.h"
#include "engine/rope/RopeSolver.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/ads/SDKManager.h"
#include "game/core/CameraControl.h"
#include "game/core/GameSetting.h"
#include "game/core/LevelSetting.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/pets/TouchMove.h"
#include "game/ui/UIPanelManager.h"
#include "game/ui/UIPanelType.h"
#include "sdk/publisher/PublisherServices.h"

using engine::PlayerPrefs;

TETHERED_COMPONENT(GameControl)

namespace {

// The reference does not keep the controller alive: it reads as null once the controller is
// destroyed, and a later copy can then register.
engine::Ref<GameControl>& Registered() {
  static engine::Ref<GameControl> instance;
  return instance;
}

// The rope solver of the active scene, also on an inactive object (a hidden pair is shown again).
engine::GameObject* FindRopeSolverObject() {
  engine::GameObject* found = nullptr;
  engine::Scene* active = engine::SceneManager::GetActiveScene();
  engine::Lifecycle::ForEach([&](engine::Component* c) {
    // The walk goes on after a match, so the test of found makes the first solver stand.
    if (found || c->destroyRequested() || !dynamic_cast<engine::RopeSolver*>(c)) return;
    if (c->gameObject() && c->gameObject()->scene() == active) found = c->gameObject();
  });
  return found;
}

// Looks one level deep only and passes over children already marked for destruction, so a dying
// namesake is not returned.
engine::GameObject* DirectChild(engine::GameObject* parent, const std::string& name) {
  for (auto& child : parent->children())
    if (child->name() == name && !child->destroyRequested()) return child.get();
  return nullptr;
}

// The first part of a scene name, split at spaces, that reads as a whole number.
bool LevelNumberInName(const std::string& name, int& out) {
  std::istringstream parts(name);
  std::string part;
  while (parts >> part) {
    int v = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
    // The number must fill the whole part: "Old Lv 12" skips "Old" and "Lv" and gives 12, while a
    // part such as "12b" stops early and is rejected. A number too large for int sets ec and is
    // passed over too.
    if (ec == std::errc() && end == part.data() + part.size()) {
      out = v;
      return true;
    }
  }
  return false;
}

}  // namespace

GameControl* GameControl::Instance() { return Registered().get(); }

// The default skin's key always comes first, and a catalogue that lists it again adds no
// duplicate. Before skinCatalogueIDs is set, it is the only key.
std::vector<std::string> GameControl::SkinOwnershipKeys() {
  std::vector<std::string> keys{StringMgr::DefaultMatSkinID};
  if (skinCatalogueIDs)
    for (auto& id : skinCatalogueIDs())
      if (std::find(keys.begin(), keys.end(), id) == keys.end()) keys.push_back(id);
  return keys;
}

int GameControl::StoredLevel() { return PlayerPrefs::GetInt(StringMgr::CurLevel, 1); }

void GameControl::SetCurLevel(int value) { PlayerPrefs::SetInt(StringMgr::CurLevel, std::max(value, 1)); }

int GameControl::CurLevelIndex() const {
  // Levels past the last one start over: with 60 levels, 61 plays 1 and 125 plays 5. Level 60
  // leaves remainder 0, which is mapped back to 60.
  const int index = CurLevel() % GameSetting::levelCount;
  return index == 0 ? GameSetting::levelCount : index;
}

std::string GameControl::LevelSceneName() const {
  const int index = CurLevelIndex();
  const std::string number = std::to_string(index);
  // The Default group plays "Lv n" for every index. The other groups swap in the old scene for the
  // listed indices, so index 4 becomes "Old Lv 4" while 5 stays "Lv 5".
  if (SDKManager::Instance()->TestGroup() == ABTestGroup::Default) return "Lv " + number;
  const bool old = std::find(OldScenesIndex.begin(), OldScenesIndex.end(), index) != OldScenesIndex.end();
  return (old ? "Old Lv " : "Lv ") + number;
}

void GameControl::LoadLevel(int, bool) { RequestLevelScene(); }

bool GameControl::RequestLevelScene() {
  const std::string name = LevelSceneName();
  if (engine::SceneManager::GetBuildIndexByName(name) < 0) {
    // Nothing is cleared: the running scene and its panels stay as they are.
    engine::Debug::LogError("GameControl: level " + std::to_string(CurLevel()) + " plays the scene '" + name +
                            "', which is not in the build list");
    return false;
  }
  // Stays null until FindCatNDog finds the next scene's pair, so HideCatNDog has nothing to hide
  // in between.
  catNdog = nullptr;
  engine::SceneManager::LoadScene(name);
  if (otherCanvas && !otherCanvas->gameObject()->activeSelf()) otherCanvas->gameObject()->SetActive(true);
  return true;
}

void GameControl::LoadNextLevel() {
  // Stored before the load, because LevelSceneName reads the number back from the store.
  SetCurLevel(CurLevel() + 1);
  LoadLevel();
}

void GameControl::GameReplay() { LoadLevel(); }

void GameControl::Awake() {
  if (GameControl* live = Instance(); live && live != this) {
    // Deactivated first, so nothing else of this copy of the systems wakes up before it goes.
    gameObject()->SetActive(false);
    Destroy(gameObject());
    return;
  }
  Registered() = this;
  registered_ = true;

  // Started directly in a level scene: its number is stored before the scene-loaded set-up that
  // follows this wake-up, so the level is set up as itself.
  engine::Scene* own = gameObject()->scene();
  startedInFirstScene_ = own && own->buildIndex() == 0;
  if (int number = 0; own && !startedInFirstScene_ && LevelNumberInName(own->name(), number))
    SetCurLevel(number);

  // The systems riding on the controller's object (the panel canvas, the advert manager) become
  // roots of their own, so their object paths do not depend on the controller.
  std::vector<engine::GameObject*> riders;
  // Collected first and moved afterwards, since taking a child out of its parent changes the list
  // this loop walks.
  for (auto& child : gameObject()->children())
    if (child->name() != "OtherCanvas") riders.push_back(child.get());
  for (auto* rider : riders) {
    rider->transform()->SetParent(nullptr);
    DontDestroyOnLoad(rider);
  }
  DontDestroyOnLoad(gameObject());

  if (auto* other = DirectChild(gameObject(), "OtherCanvas"))
    otherCanvas = other->GetComponent<engine::Canvas>();
  Messenger::AddListener(StringMgr::GetWinCondition, this, &GameControl::OnGetWinCondition);
  Messenger::AddListener(StringMgr::LoseWinCondition, this, &GameControl::OnLoseWinCondition);
  engine::SceneManager::sceneLoaded().AddListener(this, &GameControl::OnSceneLoad);
  engine::Application::targetFrameRate = 60;
  auto& publisher = sdk::PublisherServices::Instance();
  publisher.consentDialogOpened.AddListener(this, &GameControl::OnConsentOpened);
  publisher.consentDialogClosed.AddListener(this, &GameControl::OnConsentClosed);
}

void GameControl::OnDestroy() {
  // A copy that Awake turned away never added these listeners and has nothing to remove.
  if (!registered_) return;
  Messenger::RemoveListener(StringMgr::GetWinCondition, this, &GameControl::OnGetWinCondition);
  Messenger::RemoveListener(StringMgr::LoseWinCondition, this, &GameControl::OnLoseWinCondition);
}

void GameControl::Start() {
  // A run begun in a level scene needs no load here, because OnSceneLoad sets up the scene that is
  // already there.
  if (startedInFirstScene_) LoadLevel();
}

// Build index 0 is ignored, index 1 gets only the shared part, and scenes from index 2 on are set
// up as levels. The settings and pets are looked up first because PointCamera reads them.
// LevelInit goes out last, when the counters are reset and the play panel has been pushed.
void GameControl::OnSceneLoad(engine::Scene* scene, engine::LoadSceneMode) {
  if (!scene || scene->buildIndex() == 0) return;
  GameSetting::VolumeConfig();
  levelSetting = engine::FindObjectOfType<LevelSetting>();
  FindCatNDog();
  if (otherCanvas) otherCanvas->worldCamera = engine::Camera::main();
  // A false flag counts for one load only; setting it back to true here makes the next load a full
  // set-up.
  if (!restart) {
    restart = true;
    // The level comes back under the panels it left (the lucky-skin preview): not set up again,
    // but seen as it was, through its camera and with the camera group on the pets.
    if (scene->buildIndex() >= 2) PointCamera(CurLevelIndex());
    return;
  }
  if (scene->buildIndex() < 2) return;
  LoadLevelSetting(CurLevelIndex());
  Messenger::Broadcast(StringMgr::LevelInit, CurLevelIndex());
}

void GameControl::FindCatNDog() {
  // A mask of -1 has every bit set, so the main camera draws all layers.
  if (auto* cam = engine::Camera::main()) cam->cullingMask = -1;
  engine::GameObject* pair = FindRopeSolverObject();
  // Without a rope solver no CatNDogInit is sent, and cat, dog and RopeMat are not reassigned.
  if (!pair) return;
  catNdog = pair;
  cat = DirectChild(pair, "Cat");
  dog = DirectChild(pair, "Dog");
  pair->SetActive(true);
  Messenger::Broadcast(StringMgr::CatNDogInit, cat ? cat->GetComponent<TouchMove>() : nullptr,
                       dog ? dog->GetComponent<TouchMove>() : nullptr);
  if (auto* rope = pair->GetComponentInChildren<engine::RopeRenderer>(true)) RopeMat = rope->material();
}

void GameControl::LoadLevelSetting(int index) {
  if (index < 1) return;
  // The controller outlives the level, so the previous level's counts have to be cleared here.
  // OutGame keeps GameWin and GameFail idle until play begins.
  WinConditionNum = 0;
  GotCoinCount = 0;
  gameProcess = GameProcess::OutGame;
  PointCamera(index);
  UIPanelManager::Instance().PopPanel();
  UIPanelManager::Instance().PushPanel(UIPanelType::GamePlayPanel);
}

void GameControl::PointCamera(int index) {
  // Index 1 ignores the camera type in its settings. Any other level without a LevelSetting keeps
  // the camera mode as it stands.
  if (index == 1)
    CameraControl::Instance()->ChangeCamera(CameraType::CM_LookFocus);
  else if (levelSetting)
    CameraControl::Instance()->ChangeCamera(levelSetting->cameraType);
  cameraTargetGroup = engine::FindObjectOfType<engine::TargetGroup>();
  if (cameraTargetGroup) {
    auto& targets = cameraTargetGroup->targets;
    // Slot 0 is the cat's and slot 1 the dog's. A shorter group grows to two slots, and further
    // entries of a longer one are kept.
    if (targets.size() < 2) targets.resize(2);
    targets[0].target = cat ? cat->transform() : nullptr;
    targets[1].target = dog ? dog->transform() : nullptr;
  }
}

void GameControl::OnGetWinCondition() {
  ++WinConditionNum;
  const int target = levelSetting ? levelSetting->WinConditionsNum : 0;
  engine::Debug::Log("当前达成：" + std::to_string(WinConditionNum) + "目标需达成：" +
                     std::to_string(target));
  // Only the exact target count triggers the win. With a target of 3, losing a condition after the
  // win and regaining it reaches 3 again, but GameWin then returns because play is already
  // OutGame.
  if (levelSetting && WinConditionNum == target) GameWin();
}

void GameControl::OnLoseWinCondition() { --WinConditionNum; }

void GameControl::GameWin() {
  if (gameProcess == GameProcess::OutGame) return;
  // Set before the broadcast, so a handler that calls GameWin or GameFail in response changes
  // nothing.
  gameProcess = GameProcess::OutGame;
  Messenger::Broadcast(StringMgr::GameWin);
  StartCoroutine(WinAfterDelay());
}

engine::Coroutine GameControl::WinAfterDelay() {
  co_await engine::WaitForSeconds{1.5f};
  // With an advert on screen the advert manager shows the win panel when it closes.
  if (SDKManager::Instance()->ShowInterstitial(GameStatus::GameWin)) co_return;
  UIPanelManager::Instance().PopPanel();
  UIPanelManager::Instance().PushPanel(UIPanelType::GameWinPanel);
}

// Unlike a win, a fail sends no broadcast and swaps the panels at once, without a delay or an
// advert.
void GameControl::GameFail() {
  if (gameProcess == GameProcess::OutGame) return;
  engine::Debug::LogError("Game Lose !");
  gameProcess = GameProcess::OutGame;
  UIPanelManager::Instance().PopPanel();
  UIPanelManager::Instance().PushPanel(UIPanelType::GameLosePanel);
}

void GameControl::HideCatNDog() {
  // Sent while the pair is still active, so handlers run before its objects are switched off.
  Messenger::Broadcast(StringMgr::BouthDeathLock);
  if (catNdog) catNdog->SetActive(false);
}

void GameControl::LoadModelShowScene() { engine::SceneManager::LoadScene("ShopScene"); }

void GameControl::UnloadSpecialScene(bool restartLevel) {
  // Only for a load that was asked for: otherwise the next level would not be set up.
  if (RequestLevelScene()) restart = restartLevel;
}

void GameControl::OnConsentOpened() {
  if (sdk::PublisherServices::Instance().isConsentComplete()) return;
  pauseGame_ = true;
  // The list is rebuilt at each opening, so closing the dialog enables just the buttons collected
  // here. Children that Awake turned into roots lie outside this search.
  buttons.clear();
  for (auto* button : GetComponentsInChildren<engine::Button>()) {
    button->SetEnabled(false);
    buttons.push_back(button);
  }
}

void GameControl::OnConsentClosed() {
  pauseGame_ = false;
  for (auto& button : buttons)
    if (button) button->SetEnabled(true);
}

void GameControl::EatThenOut(CatOrDog catOrDog) {
  if (!RopeMat) return;
  RopeMat->SetFloat(engine::RopeRenderer::kSize, 0.5f);
  const bool cat = catOrDog == CatOrDog::Cat;
  // Shared by both lambdas because the tween runs on after this method returns. The curve goes
  // from 0 to 1 for the cat and from 1 to 0 otherwise, within one second. The copy of the material
  // keeps the tween on this rope even if RopeMat is replaced meanwhile.
  auto value = std::make_shared<float>(cat ? 0.0f : 1.0f);
  auto mat = RopeMat;
  engine::Tween::To<float>([value] { return *value; },
                           [value, mat](float v) {
                             *value = v;
                             mat->SetFloat(engine::RopeRenderer::kCurve, v);
                           },
                           cat ? 1.0f : 0.0f, 1.0f)
      .SetLink(this);  // the controller's, not the caller's: a swallowed prop may go at once
}

void GameControl::EatAndStore(float AddSize) {
  if (!RopeMat) return;
  RopeMat->SetFloat(engine::RopeRenderer::kRange, 0.4f);
  RopeMat->SetFloat(engine::RopeRenderer::kCurve, 0.1f);
  // The size adds up over calls and stops at 2: from 0, three calls with 0.8 give 0.8, 1.6 and 2.
  size = std::min(size + AddSize, 2.0f);
  RopeMat->SetFloat(engine::RopeRenderer::kSize, size);
}

void GameControl::CleanData() {
  engine::Debug::Log("清空数据。。。。。");
  for (auto& key : SkinOwnershipKeys()) PlayerPrefs::DeleteKey(key);
  // Uses the setter rather than deleting the key, so listeners of CoinCountChange hear of the
  // zero.
  GameSetting::SetCoinCount(0);
  for (const char* key :
       {"levelIndex", "_Skin_Init_", "lastLuckySkinIndex", "FirstCoinReward", "FootBallGuidLevel"})
    PlayerPrefs::DeleteKey(key);
  // Only the stored number changes; the running scene stays until the next load.
  SetCurLevel(1);
}

void GameControl::Update() {
  if (!keyboardShortcuts) return;
  using engine::Input;
  using engine::KeyCode;
  if (Input::GetKeyDown(KeyCode::K)) {
    SetCurLevel(CurLevel() + 1);
    LoadLevel();
  }
  if (Input::GetKeyDown(KeyCode::R)) LoadLevel();
  if (Input::GetKeyDown(KeyCode::C)) CleanData();
  if (Input::GetKeyDown(KeyCode::Backspace)) {
    // At level 1 the setter's lower bound holds the number at 1, so the key simply reloads that
    // level.
    SetCurLevel(CurLevel() - 1);
    LoadLevel();
  }
  // Nothing in play opens these two panels: the debug panel has no button, and the two-hand guide
  // waits for the level that needs it.
  if (Input::GetKeyDown(KeyCode::D)) UIPanelManager::Instance().PushPanel(UIPanelType::DebugSettingPanel);
  if (Input::GetKeyDown(KeyCode::G)) UIPanelManager::Instance().PushPanel(UIPanelType::DoubleHandGuidPanel);
}

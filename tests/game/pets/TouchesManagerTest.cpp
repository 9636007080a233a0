// The touch router on a fixture level (data/Router.scene.json): a camera looking along +z, the
// controller's object with the router, and the pair's two real heads on rigid bodies without
// gravity, each with a shout effect. Touches go through Input's queue, as the window and the
// script backend feed it; the screen is 1080 wide, so x < 540 is the dog's half.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/io/EventLog.h"
#include "engine/io/FileRead.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Resources.h"
#include "engine/io/SceneFile.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SdlInputBridge.h"
#include "game/boot/GameBoot.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/pets/TouchMove.h"
#include "game/pets/TouchesManager.h"
#include "game/ui/UIPanelManager.h"
#include "sdk/publisher/PublisherServices.h"
#include "tests/game/support/GameLevelTest.h"
#include "tests/support/EngineFixture.h"

using engine::TouchPhase;
using engine::Vector3;

static_assert(TouchesManager::kLeftStickFinger == engine::SdlInputBridge::kLeftStickFinger);
static_assert(TouchesManager::kRightStickFinger == engine::SdlInputBridge::kRightStickFinger);

namespace {

constexpr const char* kScene = TETHERED_TEST_DATA_DIR "/data/Router.scene.json";

// Writes down what the router shows on the in-game panel.
class PanelProbe : public engine::MonoBehaviour, public TouchPanel {
 public:
  std::vector<std::string> calls;
  int follows = 0;
  void OnTouchEnter(CatOrDog pet, const engine::Touch& t) override {
    calls.push_back(std::string("enter ") + engine::EnumToString(pet) + " " + std::to_string(t.fingerId));
  }
  void OnTouchHold(CatOrDog pet, const engine::Touch& t) override {
    calls.push_back(std::string("hold ") + engine::EnumToString(pet) + " " + std::to_string(t.fingerId));
  }
  void OnTouchEnd(CatOrDog pet) override { calls.push_back(std::string("end ") + engine::EnumToString(pet)); }
  void CatOrDogWantFollow(TouchMove* cat, TouchMove* dog) override {
    if (cat && dog && cat->selfType == CatOrDog::Cat && dog->selfType == CatOrDog::Dog) ++follows;
  }
};

class TouchesManagerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterGameComponents();
    engine::Application::persistentDataPath = ":memory:";
    engine::PlayerPrefs::DeleteAll();
    engine::Input::InstallFrameHook();
    engine::Input::Reset();
    engine::SceneManager::SetBuildList({"Start", "Router"});
    engine::SceneManager::SetSceneBuilder([](engine::Scene& scene) {
      engine::SceneFile::Read(scene, engine::ReadJsonFile(kScene), kScene);
      return true;
    });
    engine::SceneManager::LoadScene("Router");
    RunFrames(1);
    router = engine::GameObject::Find("GameControl")->GetComponent<TouchesManager>();
    cat = engine::GameObject::Find("catNdog/Cat")->GetComponent<TouchMove>();
    dog = engine::GameObject::Find("catNdog/Dog")->GetComponent<TouchMove>();
    ASSERT_TRUE(router && cat && dog);
    ASSERT_EQ(router->CatHead.get(), cat);  // from "CatNDogInit" of the controller's set-up
    ASSERT_EQ(router->DogHead.get(), dog);
    GameControl::Instance()->gameProcess = GameProcess::InGame;
  }
  void TearDown() override {
    engine::Input::Reset();
    EngineTest::TearDown();
    engine::PlayerPrefs::DeleteAll();
  }

  // One touch event, then one frame.
  static void Touch(int id, TouchPhase phase, float x, float y) {
    engine::Input::QueueTouch(id, phase, {x, y});
    RunFrames(1);
  }
  static Vector3 Horizontal(TouchMove* head) {
    Vector3 v = head->rigi->velocity();
    v.y = 0;
    return v;
  }
  static void ExpectMoving(TouchMove* head, Vector3 dir) {
    const Vector3 v = Horizontal(head);
    SCOPED_TRACE(head->gameObject()->name() + " at velocity " + std::to_string(v.x) + ", " +
                 std::to_string(v.z));
    EXPECT_GT(v.magnitude(), 0.5f);
    EXPECT_NEAR(Vector3::Distance(v.normalized(), dir), 0, 1e-3f);
  }
  static void ExpectStill(TouchMove* head) {
    EXPECT_LT(Horizontal(head).magnitude(), 1e-4f) << head->gameObject()->name();
  }

  TouchesManager* router = nullptr;
  TouchMove* cat = nullptr;
  TouchMove* dog = nullptr;
};

TEST_F(TouchesManagerTest, EachHalfTakesItsHeadAndOnlyTheSteeringFingersCount) {
  struct Case {
    int id;
    float x;
    char takes;  // 'd' the dog, 'c' the cat, '-' nothing
  };
  // 0 and 1 are the phone's first fingers and the window's mouse buttons, 10 and 11 the window's
  // keyboard sticks; 2 and 5 are further fingers.
  const Case cases[] = {{0, 100, 'd'},  {1, 539, 'd'},  {0, 540, 'c'}, {1, 1000, 'c'},
                        {10, 270, 'd'}, {11, 810, 'c'}, {2, 100, '-'}, {5, 800, '-'}};
  for (const Case& c : cases) {
    SCOPED_TRACE("finger " + std::to_string(c.id) + " at x " + std::to_string(c.x));
    Touch(c.id, TouchPhase::Began, c.x, 800);
    TouchMove* taken = c.takes == 'd' ? dog : c.takes == 'c' ? cat : nullptr;
    for (TouchMove* head : {cat, dog}) {
      EXPECT_EQ(head->holdFingerID, head == taken ? c.id : -1);
      EXPECT_EQ(head->isHold, head == taken);
      EXPECT_EQ(head->shoutVfx->isPlaying(), head == taken);
    }
    Touch(c.id, TouchPhase::Moved, c.x, 900);  // 100 px up: forward
    RunFrames(2);
    if (taken) ExpectMoving(taken, {0, 0, 1});
    for (TouchMove* head : {cat, dog})
      if (head != taken) ExpectStill(head);
    Touch(c.id, TouchPhase::Ended, c.x, 900);
    EXPECT_EQ(cat->holdFingerID, -1);
    EXPECT_EQ(dog->holdFingerID, -1);
    EXPECT_FALSE(dog->isHold || cat->isHold);
    cat->shoutVfx->Stop();
    dog->shoutVfx->Stop();
    router->moveDir = Vector3::zero();
    RunFrames(1);  // no touch: both heads stop
    ExpectStill(cat);
    ExpectStill(dog);
  }
}

TEST_F(TouchesManagerTest, TwoFingersOnTheLeftHalfDriveTheDogOnceAndTheSecondStillSteers) {
  Touch(0, TouchPhase::Began, 200, 800);
  Touch(1, TouchPhase::Began, 300, 800);
  EXPECT_EQ(dog->holdFingerID, 0);
  EXPECT_EQ(cat->holdFingerID, -1);
  // The second finger's drag changes the shared direction; the first, held still, pushes the dog with it.
  Touch(1, TouchPhase::Moved, 400, 800);
  EXPECT_EQ(router->moveDir, Vector3(2, 0, 0));
  RunFrames(3);
  ExpectMoving(dog, {1, 0, 0});
  ExpectStill(cat);
  // Lifting the second finger frees nothing; lifting the first frees the dog.
  Touch(1, TouchPhase::Ended, 400, 800);
  EXPECT_EQ(dog->holdFingerID, 0);
  Touch(0, TouchPhase::Ended, 200, 800);
  EXPECT_EQ(dog->holdFingerID, -1);
}

TEST_F(TouchesManagerTest, ADragOutsideTheDeadZoneSetsTheDirectionAndOneInsideKeepsIt) {
  struct Case {
    float dx, dy;
    Vector3 dir;  // moveDir after the drag, which began facing forward
  };
  // The dead zone is 50 px: 40 px keeps the direction from before, 50 px takes the new one. The
  // direction is clamped to 2 however long the drag.
  const Case cases[] = {{40, 0, {0, 0, 2}},   {0, -40, {0, 0, 2}},           {50, 0, {2, 0, 0}},
                        {0, -50, {0, 0, -2}}, {-30, -40, {-1.2f, 0, -1.6f}}, {-900, 0, {-2, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
    cat->transform()->SetPosition({2, 1, 0});
    Touch(0, TouchPhase::Began, 800, 800);
    Touch(0, TouchPhase::Moved, 800, 900);  // the direction from before, in an earlier touch
    Touch(0, TouchPhase::Ended, 800, 900);
    RunFrames(1);
    ASSERT_EQ(router->moveDir, Vector3(0, 0, 2));
    ExpectStill(cat);
    // A finger that touches down and stays still drives its head with the last direction.
    Touch(0, TouchPhase::Began, 800, 800);
    RunFrames(3);
    ExpectMoving(cat, {0, 0, 1});
    Touch(0, TouchPhase::Moved, 800 + c.dx, 800 + c.dy);
    EXPECT_NEAR(Vector3::Distance(router->moveDir, c.dir), 0, 1e-5f);
    EXPECT_EQ(router->lastPoints[0], Vector3(800, 800, 0));  // the anchor stays
    RunFrames(2);  // pushes of the direction from before may wait for a physics step
    cat->rigi->SetVelocity(Vector3::zero());
    RunFrames(3);
    ExpectMoving(cat, c.dir.normalized());
    Touch(0, TouchPhase::Ended, 800 + c.dx, 800 + c.dy);
    EXPECT_EQ(router->lastPoints[0], Vector3::zero());
    RunFrames(1);
  }
}

TEST_F(TouchesManagerTest, AThirdTouchAndAFingerTwoAreIgnored) {
  // Two fingers on the left, then the right keyboard stick: it is the third touch.
  Touch(0, TouchPhase::Began, 100, 800);
  Touch(1, TouchPhase::Began, 200, 800);
  Touch(TouchesManager::kRightStickFinger, TouchPhase::Began, 800, 800);
  EXPECT_EQ(cat->holdFingerID, -1);
  Touch(TouchesManager::kRightStickFinger, TouchPhase::Moved, 800, 1000);
  EXPECT_EQ(router->moveDir, Vector3::zero());
  Touch(1, TouchPhase::Ended, 200, 800);
  Touch(TouchesManager::kRightStickFinger, TouchPhase::Ended, 800, 1000);
  Touch(0, TouchPhase::Ended, 100, 800);
  RunFrames(1);

  // Finger 2 among the first two touches: neither its touch down nor its drag counts.
  Touch(0, TouchPhase::Began, 100, 800);
  Touch(2, TouchPhase::Began, 800, 800);
  EXPECT_EQ(cat->holdFingerID, -1);
  EXPECT_FALSE(cat->shoutVfx->isPlaying());
  Touch(2, TouchPhase::Moved, 800, 1000);
  EXPECT_EQ(router->moveDir, Vector3::zero());
  RunFrames(3);
  ExpectStill(cat);
  ExpectStill(dog);  // held still, with no direction yet
}

TEST_F(TouchesManagerTest, TouchingALockedHeadLetsItGoUnlessItIsLockedForGood) {
  struct Case {
    bool deathLock, otherMoving, released;
  };
  const Case cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.deathLock) + std::to_string(c.otherMoving));
    dog->LockHead(true);
    dog->deathLock = c.deathLock;
    dog->isOtherMoving = c.otherMoving;
    dog->shoutVfx->Stop();
    Touch(0, TouchPhase::Began, 100, 800);
    EXPECT_TRUE(dog->shoutVfx->isPlaying());  // the pet shouts either way
    EXPECT_EQ(dog->holdFingerID, 0);
    EXPECT_EQ(dog->IsLocked(), !c.released);
    Touch(0, TouchPhase::Ended, 100, 800);
    dog->deathLock = dog->isOtherMoving = false;
    dog->UnlockHead();
    RunFrames(1);
  }
}

TEST_F(TouchesManagerTest, NothingIsSteeredOutsidePlayAndBothHeadsAreStopped) {
  auto& publisher = sdk::PublisherServices::Instance();
  struct Case {
    const char* name;
    void (*enter)();
    void (*leave)();
  };
  const Case cases[] = {
      {"out of play", [] { GameControl::Instance()->gameProcess = GameProcess::OutGame; },
       [] { GameControl::Instance()->gameProcess = GameProcess::InGame; }},
      {"paused state", [] { GameControl::Instance()->gameProcess = GameProcess::PauseGame; },
       [] { GameControl::Instance()->gameProcess = GameProcess::InGame; }},
      {"both pets taken", [] { Messenger::Broadcast(StringMgr::BouthDeathLock); },
       [] { Messenger::Broadcast(StringMgr::LevelInit, 1); }},
      {"consent dialog", [] { sdk::PublisherServices::Instance().consentDialogOpened.Invoke(); },
       [] { sdk::PublisherServices::Instance().consentDialogClosed.Invoke(); }},
  };
  sdk::PublisherSettings settings;
  settings.consentApplies = true;
  publisher.UseSettings(settings);
  ASSERT_FALSE(publisher.isConsentComplete());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A finger held from before, and a cat coasting.
    Touch(0, TouchPhase::Began, 100, 800);
    cat->rigi->SetVelocity({3, 0, 0});
    c.enter();
    RunFrames(1);
    ExpectStill(cat);
    EXPECT_EQ(GameControl::Instance()->PauseGame(), std::string(c.name) == "consent dialog");
    Touch(1, TouchPhase::Began, 800, 800);
    Touch(1, TouchPhase::Moved, 800, 1000);
    Touch(0, TouchPhase::Moved, 100, 1000);
    RunFrames(3);
    EXPECT_EQ(cat->holdFingerID, -1);
    EXPECT_FALSE(cat->shoutVfx->isPlaying());
    EXPECT_EQ(router->moveDir, Vector3::zero());
    ExpectStill(cat);
    ExpectStill(dog);
    // The finger held from before lifts meanwhile: the dog is free for the next one.
    Touch(0, TouchPhase::Ended, 100, 1000);
    Touch(1, TouchPhase::Ended, 800, 1000);
    RunFrames(1);
    EXPECT_EQ(dog->holdFingerID, -1);
    c.leave();
    Touch(1, TouchPhase::Began, 100, 800);
    EXPECT_EQ(dog->holdFingerID, 1);
    Touch(1, TouchPhase::Ended, 100, 800);
    RunFrames(1);
  }
  sdk::PublisherServices::DestroyInstance();
}

// The tap that starts play touches down before play: its finger has no anchor, so holding it
// must not set a direction measured from the screen's corner that a later drag would inherit.
TEST_F(TouchesManagerTest, AFingerPressedBeforePlaySetsNoDirectionForTheNextDrag) {
  GameControl::Instance()->gameProcess = GameProcess::OutGame;
  Touch(0, TouchPhase::Began, 540, 1400);
  GameControl::Instance()->gameProcess = GameProcess::InGame;
  Touch(0, TouchPhase::Stationary, 540, 1400);
  Touch(0, TouchPhase::Moved, 560, 1400);
  EXPECT_EQ(router->moveDir, Vector3::zero());
  Touch(0, TouchPhase::Ended, 560, 1400);
  RunFrames(1);
  // The same finger's next drag, leftwards on the dog's half, steers the dog left from its start.
  Touch(0, TouchPhase::Began, 300, 800);
  Touch(0, TouchPhase::Moved, 280, 800);  // inside the dead zone: no direction yet
  ExpectStill(dog);
  Touch(0, TouchPhase::Moved, 200, 800);
  RunFrames(3);
  ExpectMoving(dog, {-1, 0, 0});
}

TEST_F(TouchesManagerTest, ACancelledTouchLetsGoOfItsHead) {
  Touch(0, TouchPhase::Began, 800, 800);
  Touch(0, TouchPhase::Moved, 800, 900);
  Touch(0, TouchPhase::Canceled, 800, 900);
  EXPECT_EQ(cat->holdFingerID, -1);
  EXPECT_FALSE(cat->isHold);
  EXPECT_EQ(router->lastPoints[0], Vector3::zero());
  RunFrames(1);
  // Another finger on that half takes the cat and drives it.
  Touch(1, TouchPhase::Began, 800, 800);
  EXPECT_EQ(cat->holdFingerID, 1);
  Touch(1, TouchPhase::Moved, 700, 800);
  RunFrames(3);
  ExpectMoving(cat, {-1, 0, 0});
}

TEST_F(TouchesManagerTest, ThePanelSeesFingersTakeHoldAndLiftAndTheBubblesFollowEachStep) {
  auto* probe = engine::GameObject::Create("Panel")->AddComponent<PanelProbe>();
  router->SetGamePlayPanelM(probe);
  Touch(0, TouchPhase::Began, 100, 800);
  Touch(1, TouchPhase::Began, 900, 800);
  Touch(1, TouchPhase::Moved, 900, 900);
  Touch(1, TouchPhase::Ended, 900, 900);
  Touch(0, TouchPhase::Ended, 100, 800);
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"enter Dog 0", "hold Dog 0", "enter Cat 1", "hold Dog 0",
                                                    "hold Cat 1", "hold Dog 0", "end Cat", "end Dog"}));
  EXPECT_GT(probe->follows, 0);
  engine::Object::DestroyImmediate(probe->gameObject());
  EXPECT_EQ(router->GamePlayPanelM(), nullptr);
  Touch(0, TouchPhase::Began, 100, 800);  // no panel: the router carries on
  EXPECT_EQ(dog->holdFingerID, 0);
}

// The runner's fixture level (data/router "Lv 1") with the real systems and pair templates: a lock
// post left of the dog and one right of the cat, and the runner's script (data/router/steer.json),
// which drags finger 0 leftwards on the left half, then finger 1 rightwards on the right half.
class RouterOnThePair : public testing_support::GameLevelTest {
 protected:
  void SetUp() override {
    GameLevelTest::SetUp();
    StartGameLevel(TETHERED_TEST_DATA_DIR "/data/router", {"Systems", "Pets", "UIPanelTypeJson.json"},
                   "router");
  }

  // Plays the script on the level for 6 s; the "LockHead" lines, as target and head.
  std::vector<std::string> Play(bool inGame) {
    // The start scene's systems stay for the run and load the stored level, whose own copy of the
    // systems removes itself: the router that steers is the start scene's.
    engine::SceneManager::LoadScene("Start");
    RunFrames(3);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Lv 1");
    EXPECT_EQ(engine::FindObjectsOfType<TouchesManager>().size(), 1u);
    if (GameControl* control = GameControl::Instance())
      control->gameProcess = inGame ? GameProcess::InGame : GameProcess::OutGame;
    engine::InputScript script;
    script.LoadFile((dir_ / "steer.json").string());
    script.InstallFrameHook();
    RunFrames(357);
    std::vector<std::string> locks;
    for (const std::string& line : engine::EventLog::TakeLines()) {
      const auto j = nlohmann::json::parse(line);
      if (j["kind"] == "bus" && j["name"] == "LockHead")
        locks.push_back(j["args"][0].get<std::string>() + " " + j["args"][1].get<std::string>());
    }
    return locks;
  }
};

TEST_F(RouterOnThePair, ScriptedDragsSteerEachHeadOntoItsPostOnlyInPlay) {
  // In play the dog reaches the left post during the first drag and the cat the right post during
  // the second (the rope may then pull the dog after it); before play nothing moves.
  auto locks = Play(true);
  ASSERT_GE(locks.size(), 2u);
  EXPECT_EQ(locks[0], "LeftPost catNdog/Dog");
  EXPECT_EQ(locks[1], "RightPost catNdog/Cat");
  TearDown();
  SetUp();
  EXPECT_EQ(Play(false), std::vector<std::string>{});
}

}  // namespace

// Water, fire, plants, wind, boats and ropes on the fixture level data/water-wind/Scenes "Mechanisms":
// a copy of each of those templates of Resources/Mechanisms far apart, two bare heads parked outside
// them. A head bites the way it does in play: its body is moved into the lock collider and the
// physics step reports it. Water hits are the particle-collision messages the spray sends.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/fx/Renderer.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "engine/input/Input.h"
#include "engine/io/EventLog.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/SceneFile.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WindZone.h"
#include "game/core/CameraControl.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/mechanisms/BarrowControl.h"
#include "game/mechanisms/Blower.h"
#include "game/mechanisms/Fire.h"
#include "game/mechanisms/OarAction.h"
#include "game/mechanisms/PlantGrow.h"
#include "game/mechanisms/Ship.h"
#include "game/mechanisms/SimapleMove.h"
#include "game/mechanisms/Strop.h"
#include "game/mechanisms/TriggerAddForce.h"
#include "game/mechanisms/WaterFaucet.h"
#include "game/mechanisms/WaterPool.h"
#include "game/mechanisms/WaterValve.h"
#include "game/mechanisms/Wood.h"
#include "game/pets/SimapleLock.h"
#include "game/pets/TouchMove.h"
#include "game/pets/TriggerResoult.h"
#include "tests/game/support/GameLevelTest.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using Json = nlohmann::json;
using Strings = std::vector<std::string>;

namespace {

// Each test starts its own level through Play(), or loads a scene itself, and then alternates
// between running frames and draining the event log with Take(). The table-driven tests call
// TearDown() and SetUp() by hand at the end of a case, so that every case gets a fresh level. The
// last SetUp() leaves a level standing for the TearDown() that gtest runs itself.
class WaterWindTest : public testing_support::GameLevelTest {
 protected:
  void SetUp() override {
    GameLevelTest::SetUp();
    StartGameLevel(TETHERED_TEST_DATA_DIR "/data/water-wind", {"Mechanisms", "UI"}, "mechanisms");
    // The flag is static on GameControl, so it outlives a test. TearDown() sets it back to true,
    // after the base class has torn the level down.
    GameControl::keyboardShortcuts = false;
  }
  void TearDown() override {
    GameLevelTest::TearDown();
    GameControl::keyboardShortcuts = true;
  }

  // The two frames let the scene's objects start before anything is read from them. The closing
  // Take() throws away what loading wrote to the log, so the first Take() in a test holds just
  // what the test caused. A failed ASSERT here leaves Play() but not the calling test.
  void Play() {
    engine::SceneManager::LoadScene("Mechanisms");
    RunFrames(2);
    ASSERT_NE(GameControl::Instance(), nullptr);
    GameControl::Instance()->gameProcess = GameProcess::InGame;
    Take();
  }
  static GameObject* Obj(const std::string& path) {
    GameObject* go = GameObject::Find(path);
    // EXPECT records the failure with the path but does not stop, so a missing object still comes
    // back as null and a caller that dereferences it will crash right after the message.
    EXPECT_NE(go, nullptr) << path;
    return go;
  }
  static TouchMove* Cat() { return Obj("catNdog/Cat")->GetComponent<TouchMove>(); }
  static TouchMove* Dog() { return Obj("catNdog/Dog")->GetComponent<TouchMove>(); }
  // Puts the head's body on `point`; the next physics step reports the touch.
  static void Touch(TouchMove* head, Vector3 point, int frames = 3) {
    // The head is placed, not walked, so nothing on the way is touched. Three frames are the
    // default wait for the contact to be reported and handled.
    head->transform()->SetPosition(point);
    RunFrames(frames);
  }
  static void Touch(TouchMove* head, GameObject* target, Vector3 offset = {0, 0.5f, 0}) {
    Touch(head, target->transform()->position() + offset);
  }

  // Bus events as "Name[args]", log lines as "log: text", haptic pulses as "haptic".
  static Strings Take() {
    // Reading empties the log, so every call opens a new window: a test calls Take() before a step
    // to drop older events and after it to see that step alone. Entries of other kinds are dropped
    // without notice.
    Strings out;
    for (auto& text : engine::EventLog::TakeLines()) {
      Json j = Json::parse(text);
      if (j["kind"] == "bus")
        out.push_back(j["name"].get<std::string>() + j["args"].dump());
      else if (j["kind"] == "log")
        out.push_back("log: " + j["text"].get<std::string>());
      else if (j["kind"] == "haptic")
        out.push_back("haptic");
    }
    return out;
  }
  static int Count(const Strings& lines, const std::string& what) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), what));
  }
  // The whole line has to match, arguments included. "HideHint" alone would not find
  // HideHint["Default"].
  static bool Contains(const Strings& lines, const std::string& what) { return Count(lines, what) > 0; }
  // `n` water hits on `target`, as the spray delivers them.
  static void Hit(engine::Component* target, int n) {
    // The handler is called directly and no frame runs in between, so all `n` hits fall at the
    // same game time. The call also reaches a component whose object is switched off, which lets
    // tests check that the component itself ignores late hits.
    for (int i = 0; i < n; ++i) target->OnParticleCollision(nullptr);
  }
};

TEST_F(WaterWindTest, EveryTemplateLoadsWithoutAWord) {
  // Play() is not used here because its closing Take() would swallow the log lines this test looks
  // for. The scene is also a different one, "MechanismShowcase".
  engine::SceneManager::LoadScene("MechanismShowcase");
  RunFrames(2);
  Strings lines = Take();
  // rfind with start 0 can only match at the front, so it returns 0 exactly when the line starts
  // with "log: ". Bus events and haptic pulses are allowed.
  for (auto& l : lines) EXPECT_NE(l.rfind("log: ", 0), 0u) << l;
  for (const char* name : {"Faucet", "Valve", "Campfire/Fire", "Plant", "Pool", "PlugPool", "Plug", "Blower",
                           "WindTunnel", "Boat/OarLeft", "Boat/OarRight", "Wood", "Fan", "Lake",
                           "ZipLine/Trolley", "Barrow/HandleL", "Barrow/Scarecrows/ScarecrowB"})
    EXPECT_NE(GameObject::Find(name), nullptr) << name;
  EXPECT_FALSE(Obj("PlugPool")->transform()->Find("Tank/Plug")->gameObject()->activeSelf())
      << "a pool waiting for its plug shows none";
  EXPECT_FLOAT_EQ(Obj("Pool/Tank/Water")->transform()->localPosition().y, -4.6f) << "empty at the start";
  EXPECT_FALSE(Obj("WindTunnel")->GetComponent<engine::Renderer>()->enabled()) << "the zone is invisible";
}

TEST_F(WaterWindTest, TheTapSendsItsSprayToTheOtherPetAndBack) {
  Play();
  GameObject* faucet = Obj("Faucet");
  auto* tap = faucet->GetComponent<WaterFaucet>();
  engine::Transform* spray = Obj("Faucet/Water")->transform();
  const Vector3 restPos = spray->localPosition();
  // The turn gives the later rotation check something to catch: the spray must take over this 40
  // degree heading to within half a degree, not just hang below the cat with a heading of its own.
  Cat()->transform()->SetRotation(Quaternion::Euler(0, 40, 0));
  // The dog bites, so the cat becomes the one that aims. The checks below follow that split: the
  // hinge holds the dog's body, while the spray and the FireHint bubble go to the cat.
  Touch(Dog(), faucet, {0, 1.3f, 0});
  ASSERT_TRUE(Dog()->IsLocked());
  EXPECT_EQ(tap->curHead.get(), Dog());
  EXPECT_EQ(spray->parent(), Cat()->transform()) << "the water leaves the other pet's head";
  EXPECT_EQ(spray->localPosition(), Vector3::zero());
  EXPECT_LT(Quaternion::Angle(spray->rotation(), Cat()->transform()->rotation()), 0.5f);
  EXPECT_EQ(faucet->GetComponent<engine::HingeJoint>()->connectedBody(), Dog()->rigi.get());
  EXPECT_EQ(Dog()->rigi->constraints(), engine::RigidbodyConstraints::None);
  Strings bus = Take();
  EXPECT_TRUE(Contains(bus, "HintBroadcast[\"Cat\",\"UI/Sprites/FireHint\"]")) << testing::PrintToString(bus);
  EXPECT_TRUE(Contains(bus, "ShowBitIt[\"Faucet\",\"catNdog/Dog\"]"));

  // The cat touching the taken tap is ignored.
  Touch(Cat(), faucet, {0, 1.3f, 0});
  EXPECT_FALSE(Cat()->IsLocked());
  EXPECT_EQ(tap->curHead.get(), Dog());

  // Letting go has to undo the whole bite: the spray returns to the tap at the local position
  // saved in `restPos`, and the hinge drops its connected body. No frame is run, so this must
  // happen within the call.
  Dog()->UnlockHead();
  EXPECT_EQ(spray->parent(), faucet->transform());
  EXPECT_EQ(spray->localPosition(), restPos);
  EXPECT_EQ(faucet->GetComponent<engine::HingeJoint>()->connectedBody(), nullptr);
  bus = Take();
  // The tap's own hint (any pet), then the cat's bubble goes.
  auto at = std::find(bus.begin(), bus.end(), "HintBroadcast[\"Default\",\"UI/Sprites/WaterHint\"]");
  // The position matters as well as the presence: HideHint for the cat has to be the very next
  // event after the tap's own hint.
  ASSERT_NE(at, bus.end());
  EXPECT_EQ(*(at + 1), "HideHint[\"Cat\"]");
}

TEST_F(WaterWindTest, TheSprayFromTheCatPutsTheFireOut) {
  Play();
  GameObject* fire = Obj("Campfire/Fire");
  // The cat stands before the fire, facing it; the dog bites the tap.
  Cat()->transform()->SetPosition(fire->transform()->position() + Vector3{0, 0.5f, -2.2f});
  // Frozen in place, the cat keeps the spray aimed at the fire for the whole wait, whatever pushes
  // on its body.
  Cat()->rigi->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
  Touch(Dog(), Obj("Faucet"), {0, 1.3f, 0});
  ASSERT_TRUE(Dog()->IsLocked());
  Strings seen;
  // Up to 360 frames, six seconds at 60 frames a second, ending as soon as the fire is out. Take()
  // empties the log on each pass, so the lines are gathered in `seen` for the counts afterwards.
  for (int i = 0; i < 60 * 6 && fire->activeSelf(); ++i) {
    RunFrames(1);
    for (auto& l : Take()) seen.push_back(l);
  }
  EXPECT_FALSE(fire->activeSelf()) << "the water reaches the fire and puts it out";
  EXPECT_EQ(Count(seen, "GetWinCondition[]"), 1);
  EXPECT_TRUE(Contains(seen, "log: 灭火成功，发送信号"));
  // A full fire needs about 50 hits, which gives 25 pulses at one for every second hit. The bound
  // of 20 leaves some slack.
  EXPECT_GE(Count(seen, "haptic"), 20) << "a pulse on every second hit";
  // Two seconds is well past the 0.8 s after which a burning fire regrows, so this shows that
  // regrowth does not bring back one that is out.
  RunFrames(120);
  EXPECT_FALSE(fire->activeSelf()) << "out until the next level start";
  Messenger::Broadcast(StringMgr::LevelInit, 1);
  EXPECT_TRUE(fire->activeSelf());
  EXPECT_FLOAT_EQ(fire->transform()->localScale().x, 3.0f);
}

TEST_F(WaterWindTest, TheFireShrinksPerHitRegrowsAfterAPauseAndNeverPastThree) {
  Play();
  GameObject* go = Obj("Campfire/Fire");
  auto* fire = go->GetComponent<Fire>();
  auto scale = [&] { return go->transform()->localScale().x; };
  // Ten hits at 0.05 each take the scale from 3.0 to 2.5. They land with no frame in between, so
  // no regrowth can mix into the sum.
  Hit(fire, 10);
  EXPECT_NEAR(scale(), 2.5f, 1e-4f);
  Strings bus = Take();
  EXPECT_EQ(Count(bus, "haptic"), 5) << "every second hit";
  // No regrowth within 0.8 s of the last hit, then 0.05 a frame.
  RunFrames(45);
  EXPECT_NEAR(scale(), 2.5f, 1e-4f);
  RunFrames(5);
  EXPECT_GT(scale(), 2.5f);
  RunFrames(30);
  EXPECT_FLOAT_EQ(scale(), 3.0f) << "back to full and no further";
  RunFrames(10);
  EXPECT_FLOAT_EQ(scale(), 3.0f);

  // Fifty hits take it from 3 to the out scale; a fiftieth-first at most for rounding.
  Hit(fire, 49);
  EXPECT_TRUE(go->activeSelf());
  Hit(fire, 2);
  EXPECT_FALSE(go->activeSelf());
  EXPECT_FALSE(fire->hurt);
  bus = Take();
  EXPECT_EQ(Count(bus, "GetWinCondition[]"), 1);
  // The object is already inactive, but Hit() calls the handler directly, so it is the fire's own
  // check that must keep a second win condition from being sent.
  Hit(fire, 5);
  EXPECT_EQ(Count(Take(), "GetWinCondition[]"), 0) << "hits on a fire that is out do nothing";
}

TEST_F(WaterWindTest, ThePlantGrowsWithWaterAndReportsOnce) {
  Play();
  GameObject* pot = Obj("Plant");
  auto* plant = pot->GetComponent<PlantGrow>();
  engine::Transform* sprout = Obj("Plant/Sprout")->transform();
  Hit(plant, 50);
  EXPECT_NEAR(sprout->localScale().x, 1.5f, 1e-3f);
  EXPECT_TRUE(plant->playAudio);
  // 15 frames are 0.25 s, short of the 0.3 s pause limit; five more make 0.33 s and pass it. The
  // flag is read here in place of the sound itself.
  RunFrames(15);
  EXPECT_TRUE(plant->playAudio) << "0.25 s without water: still growing";
  RunFrames(5);
  EXPECT_FALSE(plant->playAudio) << "the sound pauses 0.3 s after the last hit";
  Take();
  // The sprout goes from 1.5 to 3 within these hits and must stop by itself, at most 0.02 past the
  // mark. Growth ends for good there: the 20 hits further down must leave the scale exactly equal,
  // hence the plain EXPECT_EQ on floats.
  Hit(plant, 160);
  EXPECT_GE(sprout->localScale().x, 3.0f);
  EXPECT_LT(sprout->localScale().x, 3.02f);
  EXPECT_TRUE(plant->endGrow);
  Strings bus = Take();
  EXPECT_EQ(Count(bus, "GetWinCondition[]"), 1);
  EXPECT_TRUE(Contains(bus, "log: 生长完成，发送信号"));
  float grown = sprout->localScale().x;
  Hit(plant, 20);
  EXPECT_EQ(sprout->localScale().x, grown);
  EXPECT_EQ(Count(Take(), "GetWinCondition[]"), 0);
}

TEST_F(WaterWindTest, ThePlantHintShowsOnlyForAPlantOfScaleThree) {
  struct Case {
    float scale;
    bool hint;
  };
  for (Case c : {Case{1, false}, Case{3, true}}) {
    Play();
    auto* plant = Obj("Plant")->GetComponent<PlantGrow>();
    // The scale is changed after the level has started and before GameStart is broadcast, so the
    // plant has to look at its scale when that message arrives. The hint is sent within the
    // broadcast; no frame is run before Take().
    Obj("Plant")->transform()->SetLocalScale({c.scale, c.scale, c.scale});
    Messenger::Broadcast(StringMgr::GameStart);
    EXPECT_EQ(Contains(Take(), "otherHintBroadcast[\"Plant\",\"UI/Sprites/PlantHint\"]"), c.hint) << c.scale;
    (void)plant;
    TearDown();
    SetUp();
  }
}

TEST_F(WaterWindTest, ThePoolRisesAtMostOncePerSixHundredthsAndReportsWhenFull) {
  Play();
  auto* pool = Obj("Pool")->GetComponent<WaterPool>();
  engine::Transform* water = Obj("Pool/Tank/Water")->transform();
  // Four frames are 0.067 s, so the first burst of hits is not held back by the limit on how often
  // the water rises.
  RunFrames(4);  // past the first 0.06 s of play
  Hit(pool, 30);
  EXPECT_NEAR(water->localPosition().y, -4.55f, 1e-4f) << "one rise however many particles";
  // Three frames are 0.05 s, still under 0.06 s, so the second burst must change nothing. The
  // fourth frame makes it 0.067 s and the third burst raises the water again by 0.05.
  RunFrames(3);
  Hit(pool, 30);
  EXPECT_NEAR(water->localPosition().y, -4.55f, 1e-4f) << "0.05 s later: not yet";
  RunFrames(1);
  Hit(pool, 30);
  EXPECT_NEAR(water->localPosition().y, -4.5f, 1e-4f);
  // Two rises have been made already. From -4.6 to the full mark at 0.5 is 5.1, and at 0.05 a rise
  // that is 102 in all, with one either way for rounding. The cap of 200 ends the loop if the pool
  // never fills.
  int rises = 2;
  while (!pool->filled && rises < 200) {
    RunFrames(4);
    Hit(pool, 1);
    ++rises;
  }
  EXPECT_TRUE(pool->filled);
  EXPECT_GE(water->localPosition().y, 0.5f);
  EXPECT_NEAR(rises, 102, 1);
  Strings bus = Take();
  EXPECT_EQ(Count(bus, "GetWinCondition[]"), 1);
  float top = water->localPosition().y;
  // The wait clears the time limit between rises, so if the water stays put it is because the pool
  // is full and not because the hits came too early.
  RunFrames(4);
  Hit(pool, 3);
  EXPECT_EQ(water->localPosition().y, top);
}

TEST_F(WaterWindTest, APoolWaitingForItsPlugNeverRisesAndTakesThePlug) {
  struct Case {
    bool held;  // a plug pushed in without a head is accepted too
  };
  for (Case c : {Case{true}, Case{false}}) {
    Play();
    auto* pool = Obj("PlugPool")->GetComponent<WaterPool>();
    engine::Transform* water = Obj("PlugPool/Tank/Water")->transform();
    // Ten frames are far more than the 0.06 s between rises. The water staying at -4.6 is
    // therefore due to the missing plug and not to timing.
    RunFrames(10);
    Hit(pool, 5);
    EXPECT_FLOAT_EQ(water->localPosition().y, -4.6f);
    GameObject* plug = Obj("Plug");
    if (c.held) {
      // The first touch makes the plug a child of the cat, so the second one, at the pool, brings
      // the plug along. Taking the plug must also free the cat.
      Touch(Cat(), plug);
      ASSERT_EQ(plug->transform()->parent(), Cat()->transform());
      Take();
      Touch(Cat(), Obj("PlugPool"), {0, 0.8f, 0});
    } else {
      plug->transform()->SetPosition(Obj("PlugPool")->transform()->position() + Vector3{0, 0.8f, 0});
      // With no head to carry it, the plug gets a body of its own for the physics step to report.
      // Kinematic keeps it from falling out of the pool's collider during the three frames.
      plug->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
      RunFrames(3);
    }
    EXPECT_FALSE(plug->activeSelf()) << c.held;
    EXPECT_TRUE(Obj("PlugPool")->transform()->Find("Tank/Plug")->gameObject()->activeSelf());
    EXPECT_FALSE(Cat()->IsLocked());
    Strings bus = Take();
    EXPECT_EQ(Count(bus, "GetWinCondition[]"), 1) << c.held;
    // The event carries the path the plug had as the cat's child. With no head holding it there is
    // nothing to unlock, so the event must be absent in that case.
    EXPECT_EQ(Contains(bus, "HeadUnlock[\"catNdog/Cat/Plug\"]"), c.held) << testing::PrintToString(bus);
    TearDown();
    SetUp();
  }
}

TEST_F(WaterWindTest, TheValveOpensWithinTenDegreesSnapsAndReportsOnce) {
  struct Case {
    ValveType type;
  };
  for (Case c : {Case{ValveType::WaterValve}, Case{ValveType::Door}}) {
    Play();
    GameObject* go = Obj("Valve");
    auto* valve = go->GetComponent<WaterValve>();
    // The type is switched on the loaded valve before the bite, so one fixture object serves both
    // kinds. They share the bite and the opening angle and differ in what opening does.
    valve->valveType = c.type;
    engine::Transform* handle = Obj("Valve/Handle")->transform();
    auto* handleBody = handle->gameObject()->GetComponent<engine::Rigidbody>();
    auto* gush = Obj("Valve/Gush")->GetComponent<engine::ParticleSystem>();
    EXPECT_TRUE(handleBody->isKinematic());
    Touch(Dog(), handle->TransformPoint({0.48f, 0, 0}));
    ASSERT_TRUE(Dog()->IsLocked());
    EXPECT_FALSE(handleBody->isKinematic()) << "free to turn while bitten";
    EXPECT_EQ(handle->gameObject()->GetComponent<engine::HingeJoint>()->connectedBody(), Dog()->rigi.get());
    Strings bus = Take();
    EXPECT_TRUE(Contains(bus, "HideHint[\"Default\"]"));
    EXPECT_TRUE(Contains(bus, "ShowBitIt[\"Valve\",\"catNdog/Dog\"]"));

    // 12 degrees short stays shut; 8 degrees short opens and snaps onto the target.
    handleBody->SetIsKinematic(true);  // hold the pose the test sets
    valve->islock = true;
    // The open position is at 90 degrees. 78 leaves 12 to go, outside the limit of ten; 82 leaves
    // 8, inside it. One frame after each pose gives the valve the chance to compare angles.
    handle->SetLocalRotation(Quaternion::Euler(0, 78, 0));
    RunFrames(1);
    EXPECT_FALSE(valve->getCondition);
    handle->SetLocalRotation(Quaternion::Euler(0, 82, 0));
    RunFrames(1);
    bus = Take();
    if (c.type == ValveType::WaterValve) {
      EXPECT_TRUE(valve->getCondition);
      EXPECT_LT(Quaternion::Angle(handle->localRotation(), valve->TargetRotation), 1e-3f);
      EXPECT_TRUE(handleBody->isKinematic());
      EXPECT_TRUE(gush->isPlaying());
      EXPECT_EQ(Count(bus, "GetWinCondition[]"), 1);
      EXPECT_TRUE(Dog()->IsLocked()) << "the pet stays on the handle";
      // 85 is only five degrees off the target and would count as open again, so the five frames
      // show that the valve remembers having reported.
      handle->SetLocalRotation(Quaternion::Euler(0, 85, 0));
      RunFrames(5);
      EXPECT_EQ(Count(Take(), "GetWinCondition[]"), 0) << "reports once";
    } else {
      EXPECT_TRUE(Contains(bus, "OpenTheValve[]"));
      EXPECT_FALSE(Contains(bus, "GetWinCondition[]"));
      EXPECT_FALSE(Dog()->IsLocked()) << "the door valve lets the pet go";
      // A door valve removes its own component on opening. The pointer `valve` is no longer valid
      // here, which is why this branch asks the object again and reads nothing through it.
      EXPECT_EQ(go->GetComponent<WaterValve>(), nullptr);
      EXPECT_TRUE(Contains(bus, "HeadUnlock[\"Valve\"]"));
    }
    TearDown();
    SetUp();
  }
}

TEST_F(WaterWindTest, TheBlowerBlowsFromTheOtherPetUnlessItHoldsSomething) {
  Play();
  GameObject* go = Obj("Blower");
  GameObject* wind = Obj("Blower/Wind");
  const Vector3 rest = wind->transform()->localPosition();
  Touch(Dog(), go, {0, 1.0f, 0});
  ASSERT_TRUE(Dog()->IsLocked());
  EXPECT_EQ(wind->transform()->parent(), Cat()->transform());
  // The wind sits at a fixed offset from the head that carries it, unlike the tap's spray, which
  // sits at the head's origin.
  EXPECT_EQ(wind->transform()->localPosition(), Blower::kWindOffset);
  EXPECT_TRUE(wind->activeSelf());
  Strings bus = Take();
  EXPECT_TRUE(Contains(bus, "HintBroadcast[\"Cat\",\"UI/Sprites/WindHint\"]"));
  EXPECT_FALSE(Contains(bus, "BouthDeathLock[]"));

  // The blowing pet bites the plank: no one aims the wind.
  Touch(Cat(), Obj("Wood"), {0, 0.9f, 0});
  ASSERT_TRUE(Cat()->IsLocked());
  EXPECT_FALSE(wind->activeSelf());
  // The wind was hidden while it hung from the cat. Release must both bring it home to its rest
  // position and switch it on again, even though the cat still holds the plank.
  Dog()->UnlockHead();
  EXPECT_EQ(wind->transform()->parent(), go->transform());
  EXPECT_EQ(wind->transform()->localPosition(), rest);
  EXPECT_TRUE(wind->activeSelf());

  // Bitten while the other pet holds the plank: no wind, the pets leave the player's hands.
  Touch(Dog(), Vector3{30, 0.5f, -10});
  RunFrames(40);
  Take();
  Touch(Dog(), go, {0, 1.0f, 0});
  ASSERT_TRUE(Dog()->IsLocked());
  EXPECT_FALSE(wind->activeSelf());
  EXPECT_EQ(wind->transform()->parent(), go->transform());
  EXPECT_TRUE(Contains(Take(), "BouthDeathLock[]"));
}

TEST_F(WaterWindTest, TheBlowersWindPushesBodiesInFrontOfTheBlowingPet) {
  Play();
  auto* zone = Obj("Blower/Wind")->GetComponent<engine::WindZone>();
  ASSERT_NE(zone, nullptr);
  Touch(Dog(), Obj("Blower"), {0, 1.0f, 0});
  Cat()->rigi->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
  GameObject* ball = GameObject::Create("Balloonish");
  // Three units ahead in the cat's own space, so the ball is in the wind whichever way the cat
  // faces. It has no gravity, and the dot product with the cat's forward counts just the speed
  // along the wind.
  ball->transform()->SetPosition(Cat()->transform()->TransformPoint({0, 0, 3}));
  ball->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
  auto* body = ball->AddComponent<engine::Rigidbody>();
  body->SetUseGravity(false);
  RunFrames(10);
  EXPECT_GT(Vector3::Dot(body->velocity(), Cat()->transform()->forward()), 0.5f);
  EXPECT_EQ(Cat()->rigi->velocity(), Vector3::zero()) << "the pets are not blown by their own wind";
}

// Fire and dirt take any particle that hits them: the wind from the blowing pet puts a campfire out
// and blows a heap of leaves away, one win condition each.
TEST_F(WaterWindTest, TheWindFromTheCatPutsOutAFireAndBlowsLeavesAway) {
  Play();
  Touch(Dog(), Obj("Blower"), {0, 1.0f, 0});
  ASSERT_TRUE(Dog()->IsLocked());
  Cat()->rigi->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
  // The point is taken after the cat is frozen, so it stays in line with the wind: 3.2 units ahead
  // and 0.45 below the head. The fire and the leaves are both set down there, one after the other.
  const Vector3 ahead = Cat()->transform()->TransformPoint({0, -0.45f, 3.2f});
  GameObject* campfire =
      engine::InstantiateTemplate("Mechanisms/HotCampfire", ahead, engine::Quaternion::identity());
  ASSERT_NE(campfire, nullptr);
  GameObject* fire = campfire->transform()->Find("Fire")->gameObject();
  GameObject* heat = campfire->transform()->Find("Fire/Heat")->gameObject();
  Take();
  Strings seen;
  for (int i = 0; i < 60 * 6 && fire->activeSelf(); ++i) {
    RunFrames(1);
    for (auto& l : Take()) seen.push_back(l);
  }
  EXPECT_FALSE(fire->activeSelf()) << "the wind reaches the fire and puts it out";
  // Heat is a child of Fire. Its own flag need not change; activeInHierarchy also turns false when
  // the parent is switched off.
  EXPECT_FALSE(heat->activeInHierarchy()) << "its heat goes out with it";
  EXPECT_EQ(Count(seen, "GetWinCondition[]"), 1);

  GameObject* leaves =
      engine::InstantiateTemplate("Mechanisms/LeafPile", ahead, engine::Quaternion::identity());
  ASSERT_NE(leaves, nullptr);
  seen.clear();
  for (int i = 0; i < 60 * 6 && leaves->activeSelf(); ++i) {
    RunFrames(1);
    for (auto& l : Take()) seen.push_back(l);
  }
  EXPECT_FALSE(leaves->activeSelf()) << "the wind blows the heap away";
  // Log text is removed so that the remainder can be compared as a whole. That one comparison
  // fixes the order of the two events, allows one of each and rules out haptic pulses.
  seen.erase(
      std::remove_if(seen.begin(), seen.end(), [](const std::string& l) { return l.rfind("log: ", 0) == 0; }),
      seen.end());
  EXPECT_EQ(seen, (Strings{"GetWinCondition[]", "DirtClean[]"}));
}

TEST_F(WaterWindTest, TheWindZoneBlowsInGustsAndListsAHeadOnce) {
  Play();
  GameObject* go = Obj("WindTunnel");
  auto* zone = go->GetComponent<TriggerAddForce>();
  GameObject* gust = Obj("WindTunnel/Gust");
  // This test stores no group itself and gets 45 * 3 = 135. WindStrengthFollowsTheGroup shows that
  // ABTestGroup::Default, when written explicitly, gives the plain 45.
  EXPECT_FLOAT_EQ(zone->windForce, 45.0f * 3) << "the default stored group plays the strong wind";
  Touch(Cat(), go, {0, 1, 0});
  Touch(Cat(), go, {0.3f, 1, 0});
  ASSERT_EQ(zone->headList.size(), 1u) << "both of the head's colliders entered";
  // Clearing the speed left over from the two placements means that what is measured after 15
  // frames comes from the zone's push.
  Cat()->rigi->SetVelocity(Vector3::zero());
  RunFrames(15);
  EXPECT_GT(Cat()->rigi->velocity().x, 0.1f) << "pushed along the zone's right";
  Strings bus = Take();
  EXPECT_GE(Count(bus, "haptic"), 1);

  // The gust began when the zone was made; after 3 s the calm.
  while (zone->isWindTime && engine::Time::time < 10) RunFrames(1);
  EXPECT_NEAR(engine::Time::time, 3.0 + 2.0 / 60, 0.1);
  EXPECT_FALSE(gust->activeSelf());
  Take();
  Touch(Dog(), go, {0, 1, 0});
  EXPECT_LT(std::abs(Dog()->rigi->velocity().x), 0.05f) << "no push during a calm";
  EXPECT_EQ(zone->headList.size(), 1u);
  EXPECT_EQ(Count(Take(), "haptic"), 0);
  // The calm began shortly before this point. Five frames are taken off the clock, three of them
  // for the Touch() above, and the tolerance of 0.1 s is worth six frames.
  const double calm = engine::Time::time - 5.0 / 60;
  while (!zone->isWindTime && engine::Time::time < 20) RunFrames(1);
  EXPECT_NEAR(engine::Time::time - calm, 2.5, 0.1);
  EXPECT_TRUE(gust->activeSelf());
  EXPECT_LT(zone->fanSpeed, 200.0f) << "the fan spins up again over 0.8 s";
  // 50 frames are 0.83 s, just over the 0.8 s the fan takes to get back to its full 1000.
  RunFrames(50);
  EXPECT_FLOAT_EQ(zone->fanSpeed, 1000.0f);

  // A locked head is never pushed.
  Dog()->LockHead(true);
  // The constraints are cleared so that the locked dog could move if it were pushed. Standing
  // still then shows that the zone leaves it alone, not that its body is frozen.
  Dog()->rigi->SetConstraints(engine::RigidbodyConstraints::None);
  Dog()->rigi->SetVelocity(Vector3::zero());
  // Without this the test could pass during a calm, when nobody is pushed anyway.
  ASSERT_TRUE(zone->isWindTime);
  RunFrames(5);
  EXPECT_LT(std::abs(Dog()->rigi->velocity().x), 0.05f);
}

TEST_F(WaterWindTest, WindStrengthFollowsTheGroup) {
  struct Case {
    ABTestGroup group;
    float force;
  };
  for (Case c : {Case{ABTestGroup::Default, 45}, Case{ABTestGroup::NoChange_30, 135},
                 Case{ABTestGroup::NoChange_15, 135}}) {
    // The group has to be stored before Play() creates the zone, and is stored again for each case
    // because the level is rebuilt in between.
    engine::PlayerPrefs::SetInt("level_optimized", static_cast<int>(c.group));
    Play();
    EXPECT_FLOAT_EQ(Obj("WindTunnel")->GetComponent<TriggerAddForce>()->windForce, c.force)
        << engine::EnumToString(c.group);
    TearDown();
    SetUp();
  }
}

TEST_F(WaterWindTest, OarStrokesPushTheBoatOnceBothOarsAreHeld) {
  Play();
  GameObject* boat = Obj("Boat");
  auto* ship = boat->GetComponent<Ship>();
  auto* left = Obj("Boat/OarLeft")->GetComponent<OarAction>();
  auto* right = Obj("Boat/OarRight")->GetComponent<OarAction>();
  auto* forward = Obj("Boat/ForwardL")->GetComponent<engine::Collider>();
  auto* back = Obj("Boat/BackL")->GetComponent<engine::Collider>();
  auto speed = [&] { return ship->rigi->velocity().magnitude(); };

  // Contacts before both oars are held count for nothing.
  left->OnTriggerEnter(forward);
  left->OnTriggerEnter(back);
  // A forward and back pair would normally spend the stroke. `haveReady` still being set shows
  // that nothing was taken before the oars were held.
  EXPECT_TRUE(left->haveReady);
  Touch(Dog(), Obj("Boat/OarLeft")->transform()->TransformPoint({0.45f, 0.1f, 0}));
  ASSERT_TRUE(Dog()->IsLocked());
  EXPECT_FALSE(Obj("Boat/OarLeft")->GetComponent<engine::Rigidbody>()->isKinematic());
  // One held oar loosens that oar alone. The boat stays fixed until the second bite, which sends
  // BouthLock once and sets it afloat.
  EXPECT_TRUE(ship->rigi->isKinematic());
  Touch(Cat(), Obj("Boat/OarRight")->transform()->TransformPoint({-0.45f, 0.1f, 0}));
  ASSERT_TRUE(Cat()->IsLocked());
  Strings bus = Take();
  EXPECT_EQ(Count(bus, "BouthLock[]"), 1);
  EXPECT_TRUE(left->BouthLock && right->BouthLock);
  EXPECT_FALSE(ship->rigi->isKinematic()) << "afloat once both oars are held";
  EXPECT_FALSE(boat->transform()->Find("Obstacle")->gameObject()->activeSelf());

  // Back twice without forward in between: one push. The markers are switched off so that only
  // the contacts given here count, not the oars the moving boat sweeps past them.
  for (const char* m : {"Boat/ForwardL", "Boat/BackL", "Boat/ForwardR", "Boat/BackR"})
    Obj(m)->GetComponent<engine::Collider>()->SetEnabled(false);
  // Starting from rest makes the speed afterwards the work of the strokes alone. The first back
  // contact pushes and clears `haveReady`; the second finds it cleared and does nothing.
  ship->rigi->SetVelocity(Vector3::zero());
  left->OnTriggerEnter(back);
  left->OnTriggerEnter(back);
  RunFrames(2);
  const float once = speed();
  EXPECT_GT(once, 1.0f);
  EXPECT_FALSE(left->haveReady);
  // Stopped again and still not armed, the boat must stay almost still on another back contact.
  // This tells one push from two, which the speed above could not.
  ship->rigi->SetVelocity(Vector3::zero());
  left->OnTriggerEnter(back);
  RunFrames(2);
  EXPECT_LT(speed(), 0.2f);
  // Forward arms the next stroke; strokes never take the boat past 12 per second.
  for (int i = 0; i < 10; ++i) {
    left->OnTriggerEnter(forward);
    left->OnTriggerEnter(back);
    RunFrames(1);
    EXPECT_LE(speed(), 12.0f + 1e-3f);
  }
  // The loop checks the upper limit after every stroke; this checks that ten strokes really reach
  // it, so a boat that is merely slow does not pass.
  EXPECT_NEAR(speed(), 12.0f, 0.5f);
  RunFrames(120);
  EXPECT_TRUE(Contains(Take(), "HideHint[\"Default\"]")) << "2 s after both oars are held";
}

TEST_F(WaterWindTest, TheShipTriggerTakesThePetsAndTellsTheAnimals) {
  Play();
  GameObject* goal = GameObject::Create("Harbour");
  auto* trigger = goal->AddComponent<TriggerResoult>();
  trigger->triggerResult = TriggerResult::TriggerShipWin;
  // The message alone sets the boat afloat, with no pet biting an oar. The trigger then has
  // something to stop.
  Messenger::Broadcast(StringMgr::BouthLock);
  auto* ship = Obj("Boat")->GetComponent<Ship>();
  ASSERT_FALSE(ship->rigi->isKinematic());
  Take();
  // The collider passed in belongs to an oar, a child of the boat, yet it is the boat's body that
  // must be fixed. The handler is called directly, so the harbour needs no collider.
  trigger->OnTriggerEnter(Obj("Boat/OarLeft")->GetComponent<engine::Collider>());
  EXPECT_TRUE(trigger->haveTrigger);
  EXPECT_TRUE(ship->rigi->isKinematic());
  EXPECT_EQ(Take(), (Strings{"BouthDeathLock[]", "ShipArrive[]"}));
  // `haveTrigger` is set, so a second contact must send nothing at all.
  trigger->OnTriggerEnter(Obj("Boat/OarLeft")->GetComponent<engine::Collider>());
  EXPECT_EQ(Take(), Strings{});
}

TEST_F(WaterWindTest, ThePlankHoldsTheHeadOnItsHinge) {
  Play();
  GameObject* go = Obj("Wood");
  auto* hinge = go->GetComponent<engine::HingeJoint>();
  Touch(Cat(), go, {0, 0.9f, 0});
  ASSERT_TRUE(Cat()->IsLocked());
  // The head is held through the hinge's connected body. Release must clear both that and
  // `curHead`, or the plank would go on counting as taken and refuse the next pet, as it refuses
  // the dog here.
  EXPECT_EQ(hinge->connectedBody(), Cat()->rigi.get());
  EXPECT_EQ(go->GetComponent<Wood>()->curHead.get(), Cat());
  EXPECT_TRUE(Contains(Take(), "ShowBitIt[\"Wood\",\"catNdog/Cat\"]"));
  Touch(Dog(), go, {0, 0.9f, 0});
  EXPECT_FALSE(Dog()->IsLocked()) << "taken";
  Cat()->UnlockHead();
  EXPECT_EQ(hinge->connectedBody(), nullptr);
  EXPECT_EQ(go->GetComponent<Wood>()->curHead.get(), nullptr);
}

TEST_F(WaterWindTest, TheTrolleySlidesOnlyInPlayWithTheOtherPetSteeredBelow) {
  Play();
  GameObject* trolley = Obj("ZipLine/Trolley");
  auto* strop = trolley->GetComponent<Strop>();
  // The trolley is bitten from below. One bite changes both pets: the cat hangs on the hinge,
  // while the dog, still free, gets a SimapleMove limited to the X direction.
  Touch(Cat(), trolley, {0, -1.5f, 0});
  ASSERT_TRUE(Cat()->IsLocked());
  EXPECT_EQ(trolley->GetComponent<engine::HingeJoint>()->connectedBody(), Cat()->rigi.get());
  EXPECT_FALSE(Obj("ZipLine")->transform()->Find("Stopper")->gameObject()->activeSelf());
  EXPECT_TRUE(Dog()->InAir);
  auto* steer = Dog()->GetComponent<SimapleMove>();
  ASSERT_NE(steer, nullptr);
  EXPECT_FLOAT_EQ(steer->ForceRate(), 3.0f);
  EXPECT_EQ(steer->moveWay, SimapleMoveType::MoveX);
  EXPECT_EQ(steer->controlType, CatOrDog::Dog);
  EXPECT_TRUE(Contains(Take(), "BouthDeathLock[]"));

  // Waits 0.2 s, then slides at 16 per second along the cable's -right, only in play.
  const float x0 = trolley->transform()->position().x;
  GameControl::Instance()->gameProcess = GameProcess::OutGame;
  // 20 frames are 0.33 s, past the 0.2 s wait. `startMove` is therefore already true, and it is
  // the game state alone that holds the trolley back.
  RunFrames(20);
  EXPECT_TRUE(strop->startMove);
  EXPECT_FLOAT_EQ(trolley->transform()->position().x, x0) << "not out of play";
  EXPECT_NE(CameraControl::Instance()->GetCurCamera(), CameraType::CM_StropView);
  Messenger::Broadcast(StringMgr::GameStart);
  EXPECT_EQ(CameraControl::Instance()->GetCurCamera(), CameraType::CM_StropView);
  GameControl::Instance()->gameProcess = GameProcess::InGame;
  // Six frames at 16 per second give 16 * 6 / 60 = 1.6 units. The cable's -right is world -X here,
  // so x falls and the difference is taken from `x0`.
  RunFrames(6);
  EXPECT_NEAR(x0 - trolley->transform()->position().x, 16.0f * 6 / 60, 0.05f);

  // The end of the line stops the ride, frees the biter and counts once.
  Take();
  RunFrames(60);
  EXPECT_FALSE(strop->enabled());
  // The steering is switched off but stays on the dog, so `steer` may still be read here. The
  // barrow differs: it removes the component when a handle is let go.
  EXPECT_FALSE(steer->enabled());
  EXPECT_FALSE(Cat()->IsLocked());
  EXPECT_EQ(Count(Take(), "GetWinCondition[]"), 1);
  const float stopped = trolley->transform()->position().x;
  RunFrames(10);
  EXPECT_FLOAT_EQ(trolley->transform()->position().x, stopped);
}

TEST_F(WaterWindTest, TheBarrowIsSteeredOnlyWhileBothHandlesAreHeld) {
  Play();
  GameObject* barrow = Obj("Barrow");
  auto* control = barrow->GetComponent<BarrowControl>();
  ASSERT_TRUE(control->rigi->isKinematic());
  Touch(Dog(), Obj("Barrow/HandleL"), {0, 0, -0.2f});
  ASSERT_TRUE(Dog()->IsLocked());
  EXPECT_EQ(barrow->GetComponent<SimapleMove>(), nullptr) << "one handle is not enough";
  Take();
  Touch(Cat(), Obj("Barrow/HandleR"), {0, 0, -0.2f});
  ASSERT_TRUE(Cat()->IsLocked());
  auto* steer = barrow->GetComponent<SimapleMove>();
  ASSERT_NE(steer, nullptr);
  EXPECT_FLOAT_EQ(steer->ForceRate(), 500.0f);
  EXPECT_FALSE(control->rigi->isKinematic());
  EXPECT_TRUE(Contains(Take(), "BouthDeathLock[]"));

  Cat()->UnlockHead();
  // No frame is run between the release and this check, so the component must be gone within
  // UnlockHead(). The pointer `steer` must not be used from here on.
  EXPECT_EQ(barrow->GetComponent<SimapleMove>(), nullptr) << "letting go stops the steering at once";
  EXPECT_FALSE(control->rigi->isKinematic()) << "the barrow keeps its physics";
  // The cat leaves the handle's surroundings first, so that coming back is a fresh contact and not
  // a continued one.
  Touch(Cat(), Vector3{-30, 0.5f, -10});
  RunFrames(40);
  Touch(Cat(), Obj("Barrow/HandleR"), {0, 0, -0.2f});
  EXPECT_NE(barrow->GetComponent<SimapleMove>(), nullptr) << "holding it again restores it";
}

TEST_F(WaterWindTest, TheSteeredBarrowStaysOnALevelsGround) {
  Play();
  GameObject* barrow = Obj("Barrow");
  // The ground every generated level has: a thin box on layer "Ground" whose top is y = 0.
  GameObject* ground = GameObject::Create("Ground");
  ground->layer = 9;
  ground->transform()->SetPosition(barrow->transform()->position());
  ground->transform()->SetLocalScale({8, 1, 8});
  auto* box = ground->AddComponent<engine::BoxCollider>();
  // Scaled by 8, the box measures 80 by 80 around the barrow. Centred at -0.1 and 0.2 thick, its
  // top comes out at its object's own height. Half its width gives the limit of 40 used below.
  box->SetSize({10, 0.2f, 10});
  box->SetCenter({0, -0.1f, 0});
  // Steering is along the camera's ground axes; the fixture has no camera of its own.
  GameObject* eye = GameObject::Create("Eye");
  eye->SetTag("MainCamera");
  // Six up and six back with a pitch of 45 degrees points the camera straight at the barrow.
  eye->transform()->SetPosition(barrow->transform()->position() + Vector3{0, 6, -6});
  eye->transform()->SetRotation(Quaternion::Euler(45, 0, 0));
  eye->AddComponent<engine::Camera>();
  RunFrames(2);
  Touch(Dog(), Obj("Barrow/HandleL"), {0, 0, -0.2f});
  Touch(Cat(), Obj("Barrow/HandleR"), {0, 0, -0.2f});
  ASSERT_NE(barrow->GetComponent<SimapleMove>(), nullptr);
  // Steer it forward and to the side for 2 s.
  engine::Input::QueueMouseMove({540, 900});
  RunFrames(1);
  engine::Input::QueueMouseButton(0, true);
  RunFrames(1);
  engine::Input::QueueMouseMove({700, 1100});
  const Vector3 start = barrow->transform()->position();
  float lowest = start.y;
  float lowestHead = std::min(Cat()->transform()->position().y, Dog()->transform()->position().y);
  // The lowest heights are tracked on every frame, because a dip into the ground that recovers
  // before the end would not show in the final position.
  for (int i = 0; i < 120; ++i) {
    RunFrames(1);
    lowest = std::min(lowest, barrow->transform()->position().y);
    lowestHead = std::min({lowestHead, Cat()->transform()->position().y, Dog()->transform()->position().y});
  }
  engine::Input::QueueMouseButton(0, false);
  RunFrames(1);
  const Vector3 moved = barrow->transform()->position() - start;
  EXPECT_GT(moved.magnitude(), 1.0f) << "it was steered";
  EXPECT_LT(std::max(std::abs(moved.x), std::abs(moved.z)), 40.0f) << "it shot off the ground";
  EXPECT_GT(lowest, -0.05f) << "the barrow sank into the ground";
  EXPECT_GT(lowestHead, 0.0f) << "the pets holding it sank into the ground";
}

TEST_F(WaterWindTest, EachDeliveryPointTakesOneScarecrowOff) {
  Play();
  GameObject* barrow = Obj("Barrow");
  auto* control = barrow->GetComponent<BarrowControl>();
  // Both handles would normally have to be held for this. Freeing the body by hand gives the later
  // checks a change to see: still free after the first delivery, fixed after the last.
  control->rigi->SetIsKinematic(false);
  auto* collider = barrow->GetComponent<engine::Collider>();
  GameObject* first = Obj("Barrow/Scarecrows/ScarecrowA");
  GameObject* second = Obj("Barrow/Scarecrows/ScarecrowB");
  auto* fieldA = Obj("FieldA")->GetComponent<TriggerResoult>();
  // One contact has to detach the next scarecrow, stand it exactly on the delivery point facing
  // -X, and switch that point off so that it cannot take another.
  fieldA->OnTriggerEnter(collider);
  EXPECT_EQ(first->transform()->parent(), nullptr);
  EXPECT_LT(Vector3::Distance(first->transform()->position(), fieldA->transform()->position()), 1e-4f);
  EXPECT_LT(Vector3::Distance(first->transform()->forward(), -Vector3::right()), 1e-4f);
  EXPECT_EQ(second->transform()->parent()->gameObject()->name(), "Scarecrows");
  EXPECT_FALSE(control->rigi->isKinematic());
  EXPECT_FALSE(fieldA->gameObject()->activeSelf());
  EXPECT_EQ(Count(Take(), "GetWinCondition[]"), 1);

  GameObject* fieldB = Obj("FieldB");
  fieldB->GetComponent<TriggerResoult>()->OnTriggerEnter(collider);
  EXPECT_EQ(second->transform()->parent(), nullptr);
  EXPECT_TRUE(control->rigi->isKinematic()) << "the last scarecrow parks the barrow";
  // With none left, nothing more moves.
  const Vector3 at = second->transform()->position();
  // The first scarecrow's transform merely serves as a destination. An empty barrow has to accept
  // the call and leave what was already delivered where it stands.
  control->MoveScarecrows(first->transform());
  EXPECT_EQ(second->transform()->position(), at);
}

// The handle turns for real: the bitten head pushed round the hub drags the wheel a quarter turn.
TEST_F(WaterWindTest, AHeadPushedRoundTheHubTurnsTheValveOpen) {
  Play();
  auto* valve = Obj("Valve")->GetComponent<WaterValve>();
  engine::Transform* handle = Obj("Valve/Handle")->transform();
  Touch(Dog(), handle->TransformPoint({0.48f, 0, 0}));
  ASSERT_TRUE(Dog()->IsLocked());
  Take();
  int frames = 0;
  // At most 600 frames, ten seconds. The push direction is worked out afresh on each frame because
  // the head moves round the hub, and the vector is normalised so that the force stays at 20
  // whatever the distance.
  for (; frames < 600 && !valve->getCondition; ++frames) {
    Vector3 radial = Dog()->transform()->position() - handle->position();
    // Dropping the height keeps the push level, in the plane in which the wheel turns.
    radial.y = 0;
    // Clockwise seen from above turns the wheel's local +X towards -Z: a positive turn about Y.
    Dog()->rigi->AddForce(Vector3::Cross(radial, Vector3::up()).normalized() * 20.0f);
    RunFrames(1);
  }
  EXPECT_TRUE(valve->getCondition) << "after " << frames << " frames the handle stands at "
                                   << handle->localEulerAngles().y;
  // The valve opens within ten degrees of its target, so a match this close shows that the handle
  // was snapped into place and did not just stop nearby.
  EXPECT_LT(Quaternion::Angle(handle->localRotation(), valve->TargetRotation), 1e-3f);
  EXPECT_EQ(Count(Take(), "GetWinCondition[]"), 1);
}

// A stroke for real: the dog's head carries its oar's grip through the forward marker, then back
// through the back marker, and the boat moves ahead.
TEST_F(WaterWindTest, SwingingAHeldOarForwardAndBackRowsTheBoat) {
  Play();
  auto* ship = Obj("Boat")->GetComponent<Ship>();
  engine::Transform* left = Obj("Boat/OarLeft")->transform();
  // The grip is worked out once, in world space, before anything moves. Both halves of the stroke
  // are measured from this point, 0.6 ahead and 0.6 behind along Z.
  const Vector3 grip = left->TransformPoint({0.45f, 0.1f, 0});
  Touch(Dog(), grip);
  Touch(Cat(), Obj("Boat/OarRight")->transform()->TransformPoint({-0.45f, 0.1f, 0}));
  ASSERT_TRUE(Dog()->IsLocked() && Cat()->IsLocked());
  // The two bites may have set the boat moving; clearing that leaves the stroke as the source of
  // the speed checked below.
  ship->rigi->SetVelocity(Vector3::zero());
  const float z0 = ship->transform()->position().z;
  Touch(Dog(), grip + Vector3{0, 0, 0.6f}, 4);
  EXPECT_TRUE(Obj("Boat/OarLeft")->GetComponent<OarAction>()->haveReady);
  Touch(Dog(), grip + Vector3{0, 0, -0.6f}, 4);
  EXPECT_FALSE(Obj("Boat/OarLeft")->GetComponent<OarAction>()->haveReady) << "the stroke was taken";
  EXPECT_GT(ship->rigi->velocity().z, 1.0f);
  RunFrames(10);
  EXPECT_GT(ship->transform()->position().z, z0 + 0.5f);
}

}  // namespace

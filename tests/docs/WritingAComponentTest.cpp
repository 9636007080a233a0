// Plays the example component of docs/writing-a-component.md from its own scene block: what the
// page promises is what the engine does.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Lantern.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/io/FileRead.h"
#include "engine/io/SceneFile.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// Counts the win conditions the lantern reports.
class WinCounter : public Behaviour {
 public:
  int reached = 0;
  void OnGetWinCondition() { ++reached; }
};

class WritingAComponent : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterPhysicsComponents();
    SceneFile::Read(*SceneManager::GetActiveScene(), ReadJsonFile(LANTERN_SCENE), LANTERN_SCENE);
    lantern = GameObject::Find("Lantern")->GetComponent<Lantern>();
    bulb = GameObject::Find("Bulb")->transform();
    dog = GameObject::Find("Dog")->GetComponent<Rigidbody>();
    counter = GameObject::Create("Counter")->AddComponent<WinCounter>();
    Messenger::AddListener(StringMgr::GetWinCondition, counter, &WinCounter::OnGetWinCondition);
  }
  void TearDown() override {
    EngineTest::TearDown();
    Messenger::ClearAllDelegate();
  }
  void WalkDogTo(Vector3 p) {
    dog->MovePosition(p);
    RunFrames(6);
  }

  Lantern* lantern = nullptr;
  Transform* bulb = nullptr;
  Rigidbody* dog = nullptr;
  WinCounter* counter = nullptr;
};

TEST_F(WritingAComponent, WarmsUpWhenPlayBeginsAndCountsTheFirstPetOnce) {
  ASSERT_NE(lantern, nullptr);
  EXPECT_EQ(lantern->bulb.get(), bulb->gameObject());
  EXPECT_EQ(lantern->warmUpSeconds, 0.5f);

  WalkDogTo({0, 0.5f, 0});  // before play: the lantern is dark and ignores the dog
  WalkDogTo({5, 0.5f, 0});
  EXPECT_EQ(counter->reached, 0);

  Messenger::Broadcast(StringMgr::GameStart);
  RunFrames(30);  // 0.5 s of warm-up
  EXPECT_FALSE(lantern->lit());
  RunFrames(20);  // the 0.3 s swell
  EXPECT_TRUE(lantern->lit());
  EXPECT_FLOAT_EQ(bulb->localScale().x, 1.5f);

  WalkDogTo({0, 0.5f, 0});
  EXPECT_EQ(counter->reached, 1);
  WalkDogTo({5, 0.5f, 0});
  WalkDogTo({0, 0.5f, 0});
  EXPECT_EQ(counter->reached, 1);
}

TEST_F(WritingAComponent, ADestroyedLanternLeavesNothingBehind) {
  Messenger::Broadcast(StringMgr::GameStart);
  RunFrames(35);  // the swell is under way, its callback capturing the lantern
  Object::DestroyImmediate(lantern->gameObject());
  RunFrames(30);
  EXPECT_FALSE(Messenger::HasEntry(StringMgr::GameStart));
  Messenger::Broadcast(StringMgr::GameStart);  // reaches no one, and nothing dangles
  EXPECT_EQ(counter->reached, 0);
}

TEST_F(WritingAComponent, AWarmUpOutOfItsRangeIsRefusedNamingTheField) {
  Json scene = ReadJsonFile(LANTERN_SCENE);
  scene["objects"][0]["components"][0]["warmUpSeconds"] = 60;
  try {
    SceneFile::Read(*SceneManager::GetActiveScene(), scene, "long.scene.json");
    FAIL() << "a warm-up of 60 s was accepted";
  } catch (const LoadError& e) {
    EXPECT_EQ(e.file(), "long.scene.json");
    EXPECT_NE(std::string(e.what()).find("/objects/0/components/0/warmUpSeconds"), std::string::npos) << e.what();
  }
}

}  // namespace

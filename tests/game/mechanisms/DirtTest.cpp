#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/fx/Material.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/mechanisms/DirtAction.h"
#include "game/mechanisms/DirtCleanCheck.h"
#include "tests/game/mechanisms/SurfaceLevelTest.h"

using engine::GameObject;

namespace {

class DirtTest : public mechanisms_test::SurfaceLevelTest {
 protected:
  static DirtAction* Dirt(const std::string& name) { return Obj(name)->GetComponent<DirtAction>(); }
  // A particle hit now, then `frames` frames.
  static void Hit(DirtAction* dirt, int frames = 1) {
    dirt->OnParticleCollision(Obj("Check"));
    RunFrames(frames);
  }
};

// Each accepted hit takes 0.05 off the opacity of every material under the patch; hits within
// 0.06 s of the last accepted one do nothing; the hit that finds it at 0.3 or below cleans it.
TEST_F(DirtTest, APatchFadesOneStepPerAcceptedHitThenGoes) {
  Load("Dirt", ABTestGroup::NoChange_30);
  DirtAction* dirt = Dirt("DirtA");
  ASSERT_GT(dirt->materials.size(), 5u) << "every blob and speck of the patch fades";
  EXPECT_FLOAT_EQ(dirt->color.a, 1.0f);
  RunFrames(2);  // 4 frames since the level began: the timer has run out
  Hit(dirt, 3);
  EXPECT_NEAR(dirt->color.a, 0.95f, 1e-5f);
  Hit(dirt);  // 0.05 s after: ignored
  EXPECT_NEAR(dirt->color.a, 0.95f, 1e-5f);
  Hit(dirt, 4);  // 0.067 s after the first
  EXPECT_NEAR(dirt->color.a, 0.90f, 1e-5f);
  for (const auto& m : dirt->materials) EXPECT_NEAR(m->color.a, 0.90f, 1e-5f);

  std::vector<std::string> bus;
  float last = dirt->color.a;
  for (int i = 0; i < 30 && !dirt->clean(); ++i) {
    last = dirt->color.a;
    Hit(dirt, 4);
    auto now = Bus();
    bus.insert(bus.end(), now.begin(), now.end());
  }
  ASSERT_TRUE(dirt->clean());
  GameObject* patch = dirt->gameObject();
  EXPECT_LE(last, 0.3f + 1e-5f) << "it cleans from about 0.3, not before";
  EXPECT_GT(last, 0.25f);
  EXPECT_EQ(bus, (std::vector<std::string>{"GetWinCondition[]", "DirtClean[]"}));
  EXPECT_FALSE(patch->activeSelf());
  EXPECT_FALSE(patch->GetComponent<engine::Collider>()->enabled());
  // Hits that still arrive count for nothing.
  patch->SetActive(true);
  RunFrames(5);
  Hit(dirt, 5);
  EXPECT_TRUE(Bus().empty());
}

// A patch that stays: fully transparent but still there (CleanSpeed 1: 0.1 a step).
TEST_F(DirtTest, AnActiveSelfPatchTurnsInvisibleInPlace) {
  Load("Dirt", ABTestGroup::NoChange_30);
  DirtAction* dirt = Dirt("DirtD");
  RunFrames(4);
  int steps = 0;
  while (!dirt->clean() && steps < 20) Hit(dirt, 4), ++steps;
  EXPECT_EQ(steps, 8) << "1.0 to 0.3 in seven steps of 0.1, then the one that cleans";
  EXPECT_TRUE(Obj("DirtD")->activeSelf());
  for (const auto& m : dirt->materials) EXPECT_EQ(m->color.a, 0.0f);
  EXPECT_FALSE(Obj("DirtD")->GetComponent<engine::Collider>()->enabled());
}

// The check counts the patches that were active when it was made, and celebrates (sparkles and
// the clean-up sound) when they are all gone; each patch reports its own goal.
TEST_F(DirtTest, TheCheckCelebratesWhenThePatchesOfTheStartAreClean) {
  Load("Dirt", ABTestGroup::NoChange_30);
  auto* check = Obj("Check")->GetComponent<DirtCleanCheck>();
  EXPECT_EQ(check->dirtsCount, 3) << "DirtC is inactive";
  ASSERT_TRUE(check->vfx);
  EXPECT_FALSE(check->vfx->isPlaying());
  for (const char* name : {"DirtA", "DirtB", "DirtD"}) {
    EXPECT_FALSE(check->vfx->isPlaying()) << name;
    Messenger::Broadcast(StringMgr::DirtClean);
  }
  EXPECT_EQ(check->dirtsCount, 0);
  EXPECT_TRUE(check->vfx->isPlaying());
}

// The real thing: a hose sprays the patch until it is washed off.
TEST_F(DirtTest, WaterWashesAPatchOff) {
  Load("Dirt", ABTestGroup::NoChange_30);
  for (GameObject* root : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
    if (root->name() == "Hose") root->SetActive(true);
  GameObject* patch = Obj("DirtA");
  std::vector<std::string> bus;
  for (int i = 0; i < 40 && patch->activeSelf(); ++i) {
    RunFrames(6);
    auto now = Bus();
    bus.insert(bus.end(), now.begin(), now.end());
  }
  EXPECT_FALSE(patch->activeSelf());
  EXPECT_EQ(Count(bus, "DirtClean[]"), 1);
  EXPECT_TRUE(Obj("DirtB")->activeSelf()) << "out of the spray";
  EXPECT_FLOAT_EQ(Dirt("DirtB")->color.a, 1.0f);
}

}  // namespace

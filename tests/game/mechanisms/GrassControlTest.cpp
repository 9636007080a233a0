#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/mechanisms/GrassControl.h"
#include "game/pets/TouchMove.h"
#include "tests/game/mechanisms/SurfaceLevelTest.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class GrassControlTest : public mechanisms_test::SurfaceLevelTest {
 protected:
  static GrassControl* Field() { return Obj("Field")->GetComponent<GrassControl>(); }
  static int Standing() { return Obj("Field")->transform()->childCount(); }
  static void Uproot(int stalks) {
    for (int i = 0; i < stalks; ++i) Obj("Field")->transform()->GetChild(0)->SetParent(nullptr);
  }
  static TouchMove* Head(const char* name) {
    return Obj(std::string("catNdog/") + name)->GetComponent<TouchMove>();
  }
};

// Fewer than EndCount stalks standing (80 for Default, 20 for the others) ends the level once:
// the pets stop, the hint goes, the rest of the field goes, and the goal follows 0.8 s later.
TEST_F(GrassControlTest, TheLevelEndsOnceWhenFewStalksAreLeft) {
  struct Case {
    ABTestGroup group;
    int endCount;
  };
  for (Case c : {Case{ABTestGroup::Default, 80}, Case{ABTestGroup::NoChange_15, 20}}) {
    Load("Grass", c.group);
    ASSERT_EQ(Standing(), 120);
    EXPECT_EQ(Field()->EndCount(), c.endCount);
    Uproot(120 - c.endCount);
    RunFrames(1);
    EXPECT_FALSE(Field()->haveEnd) << "exactly EndCount left";
    EXPECT_TRUE(Bus().empty());
    Uproot(1);
    RunFrames(1);
    EXPECT_TRUE(Field()->haveEnd);
    EXPECT_EQ(Bus(), (std::vector<std::string>{"BouthDeathLock[]", "HideHint[\"Default\"]"}));
    for (int i = 0; i < Standing(); ++i)
      EXPECT_FALSE(Obj("Field")->transform()->GetChild(i)->gameObject()->activeSelf());
    Uproot(5);  // mown after the end: nothing more happens
    RunFrames(48);
    EXPECT_EQ(Bus(), (std::vector<std::string>{"GetWinCondition[]", "GameWin[]"}));
    RunFrames(60);
    EXPECT_EQ(Count(Bus(), "GetWinCondition[]"), 0);
  }
  // Out of play nothing ends.
  Load("Grass", ABTestGroup::Default, false);
  Uproot(60);
  RunFrames(2);
  EXPECT_FALSE(Field()->haveEnd);
}

TEST_F(GrassControlTest, GameStartShowsTheHintForThreeSeconds) {
  Load("Grass", ABTestGroup::NoChange_30);
  Messenger::Broadcast(StringMgr::GameStart);
  EXPECT_EQ(Bus(), (std::vector<std::string>{"GameStart[]", "HintBroadcast[\"Default\",null]"}));
  RunFrames(179);
  EXPECT_TRUE(Bus().empty());
  RunFrames(2);
  EXPECT_EQ(Bus(), (std::vector<std::string>{"HideHint[\"Default\"]"}));
}

// The cat's head sweeps the line to the dog's: a stalk it hits leaves the field that frame, then
// tips over and is gone. Swept row by row, the field ends the level when enough is mown.
TEST_F(GrassControlTest, TheRopeBetweenThePetsMowsTheField) {
  // The stalks are triggers; the sweep finds them whatever queries do by default.
  struct NoTriggerQueries {
    NoTriggerQueries() { engine::Physics::queriesHitTriggers = false; }
    ~NoTriggerQueries() { engine::Physics::queriesHitTriggers = true; }
  } noTriggerQueries;
  Load("Grass", ABTestGroup::Default);
  TouchMove* cat = Head("Cat");
  TouchMove* dog = Head("Dog");
  ASSERT_TRUE(cat->grassLevel);
  ASSERT_TRUE(dog->grassLevel);
  const float z = Obj("Field/Wheat0")->transform()->position().z;
  auto put = [&](float at) {
    cat->transform()->SetPosition({-0.7f, 0.45f, at});
    dog->transform()->SetPosition({0.7f, 0.45f, at});
  };
  put(z);
  RunFrames(1);
  const int mown = 120 - Standing();
  EXPECT_GE(mown, 2);
  EXPECT_LE(mown, 12);
  EXPECT_EQ(static_cast<int>(cat->hits.size()), mown) << "each hit leaves the field at once";
  GameObject* stalk = cat->hits.front().collider->gameObject();
  EXPECT_EQ(stalk->transform()->parent(), nullptr);
  EXPECT_FALSE(cat->hits.front().collider->enabled());
  RunFrames(30);
  EXPECT_TRUE(stalk->activeSelf()) << "still tipping over";
  RunFrames(10);
  EXPECT_FALSE(stalk->activeSelf());
  EXPECT_NEAR(stalk->transform()->eulerAngles().z, 90.0f, 0.5f);

  // Row after row until the level ends.
  for (float at = z; at < z + 3.5f && !Field()->haveEnd; at += 0.1f) {
    put(at);
    RunFrames(1);
  }
  EXPECT_TRUE(Field()->haveEnd);
  RunFrames(60);
  EXPECT_EQ(Count(Bus(), "GetWinCondition[]"), 1);
}

}  // namespace

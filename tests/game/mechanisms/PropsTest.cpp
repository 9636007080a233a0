// The small props on the "Props" fixture level of data/props, on the real systems, pair, props and
// animal templates: every prop is parked away from the pets, and a test brings a head, a body or
// an animal to the one it tries. Play has started (a tap) before each test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "engine/io/SceneFile.h"
#include "engine/jobs/Tween.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "game/core/CameraControl.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/mechanisms/BlinkShow.h"
#include "game/mechanisms/CoinAction.h"
#include "game/mechanisms/GuideArrow.h"
#include "game/mechanisms/Nest.h"
#include "game/mechanisms/PoolMgr.h"
#include "game/mechanisms/SlingShotBall.h"
#include "game/mechanisms/TriggerDisable.h"
#include "game/pets/LockObjectBase.h"
#include "game/pets/TouchMove.h"
#include "tests/game/support/PlayedLevelTest.h"

using engine::GameObject;
using engine::Vector3;
using Strings = std::vector<std::string>;

namespace {

using testing_support::Count;

// Loads the level afresh for each test and drains its start-up messages, so what Take() returns
// later comes from the test's own moves. Put and Take work as a pair: Put moves something and runs
// the physics steps, and Take then hands over the messages and sounds this caused and empties the
// log.
class PropsTest : public testing_support::PlayedLevelTest {
 protected:
  void SetUp() override {
    PlayedLevelTest::SetUp();
    StartPlayedLevels(TETHERED_TEST_DATA_DIR "/data/props",
                      {"Systems", "Pets", "Locks", "Props", "Characters", "Mechanisms", "UI", "Skins", "TempMat",
                       "UIPanelTypeJson.json"},
                      "props");
    Play("Props");
    Take();
  }

  // Puts `go` at `at` (the other head of the pair beside a moved head, so the rope stays slack)
  // and lets the physics steps report what it touches there.
  static void Put(GameObject* go, Vector3 at, int frames = 3) {
    go->transform()->SetPosition(at);
    // Either head drags its partner along, 1.5 units to the cat's left or the dog's right: a cat
    // put at x = 4 takes the dog to x = 2.5, and a dog put there takes the cat to x = 5.5. The
    // partner can touch things too, so keep other props out of that spot.
    if (TouchMove* head = go->GetComponent<TouchMove>(); head && head->otherHead)
      head->otherHead->transform()->SetPosition(
          at + Vector3{head->selfType == CatOrDog::Cat ? -1.5f : 1.5f, 0, 0});
    // Setting a position reports no contact by itself; touches are noticed only in the steps run
    // here.
    RunFrames(frames);
  }
  int Coins() const { return GameControl::Instance()->GotCoinCount; }
};

// ---- coins

// A fresh coin at `at`, away from everything else.
CoinAction* NewCoin(Vector3 at) {
  GameObject* coin = engine::InstantiateTemplate("Props/Coin", at, engine::Quaternion::identity());
  // ASSERT_NE cannot be used in a function that returns a value, so a missing template is recorded
  // as a failure here and null goes back to the caller.
  EXPECT_NE(coin, nullptr);
  return coin ? coin->GetComponent<CoinAction>() : nullptr;
}

// All three signs must agree: the `once` flag is set, the coin's collider is off, and not one
// renderer on it or below it is still enabled.
bool Collected(CoinAction* coin) {
  bool shown = false;
  for (auto* r : coin->GetComponentsInChildren<engine::Renderer>(true)) shown = shown || r->enabled();
  return coin->once && !coin->GetComponent<engine::Collider>()->enabled() && !shown;
}

TEST_F(PropsTest, CollectorsTakeACoinOnceAndAnythingElseLeavesIt) {
  // The paw hangs 3 units to the cat's side, so it can touch a coin while the head stays well
  // clear. It shows that a collider below a head collects as well.
  GameObject* paw = GameObject::Create("Paw", Cat()->transform());
  paw->transform()->SetLocalPosition({3, 0, 0});
  paw->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
  struct Case {
    const char* who;
    bool collects;
  };
  float x = 0;
  for (Case c : {Case{"Crate", false}, Case{"catNdog/Cat", true}, Case{"Sled", true},
                 Case{"catNdog/Cat/Paw", true}, Case{"catNdog/Dog", true}}) {
    SCOPED_TRACE(c.who);
    x += 4;
    const Vector3 spot{x, 0, 30};
    CoinAction* coin = NewCoin(spot);
    RunFrames(1);
    Take();
    const int before = Coins();
    GameObject* who = Obj(c.who);
    const bool viaPaw = std::string(c.who).ends_with("Paw");
    // For the paw it is the cat that moves, 3 units short of the coin: with the coin at x = 16 the
    // cat stands at 13 and the paw at 16.
    Put(viaPaw ? Obj("catNdog/Cat") : who, spot + Vector3{viaPaw ? -3.0f : 0.0f, 0.45f, 0});
    Strings seen = Take();
    EXPECT_EQ(Coins(), before + (c.collects ? 1 : 0));
    EXPECT_EQ(Collected(coin), c.collects);
    EXPECT_EQ(Count(seen, "audio: Audio/Coin"), c.collects ? 1 : 0);
    EXPECT_EQ(coin->vfx->isPlaying(), c.collects);
    // Only the crate goes on from here. Its coin must still be whole, so the cat can collect it
    // afterwards.
    if (c.collects) continue;
    // Left alone, it is still there for the next collector.
    Put(Obj("catNdog/Cat"), spot + Vector3{0, 0.45f, 0});
    EXPECT_EQ(Coins(), before + 1);
    EXPECT_TRUE(Collected(coin));
    Put(Obj(c.who), {-14, 0.35f, 10});
  }
  // A slingshot ball loaded where a coin stands.
  CoinAction* coin = NewCoin({-6, 0, 30});
  // The ball is created on top of the coin instead of being moved there, which covers a collector
  // that appears already touching.
  GameObject* ball =
      engine::InstantiateTemplate("Mechanisms/SlingBall", {-6, 0.6f, 30}, engine::Quaternion::identity());
  ASSERT_NE(ball, nullptr);
  ball->AddComponent<SlingShotBall>();
  const int before = Coins();
  RunFrames(3);
  EXPECT_EQ(Coins(), before + 1);
  EXPECT_TRUE(Collected(coin));
}

// Positions are set directly and not through Put, which would run physics steps after the first
// move and let that collector take the coin alone.
TEST_F(PropsTest, ACoinTouchedByTwoCollectorsAtOnceCountsOnce) {
  const Vector3 spot{0, 0, 8};
  // Both heads, and the crate beside them, reach the coin in the same physics step.
  Cat()->transform()->SetPosition(spot + Vector3{0.2f, 0.45f, 0});
  Dog()->transform()->SetPosition(spot + Vector3{-0.2f, 0.45f, 0});
  Obj("Sled")->transform()->SetPosition(spot + Vector3{0, 0.45f, 0.3f});
  RunFrames(3);
  Strings seen = Take();
  EXPECT_EQ(Coins(), 1);
  EXPECT_EQ(Count(seen, "audio: Audio/Coin"), 1);
  EXPECT_TRUE(Collected(Obj("Coin")->GetComponent<CoinAction>()));
  // Collected for the life of the scene, even with its collider switched on again.
  Obj("Coin")->GetComponent<engine::Collider>()->SetEnabled(true);
  // The cat leaves and returns to make a new entry. With the collider on again, only the coin's
  // own memory of being collected can stop a second count.
  Put(Cat()->gameObject(), {0, 0.45f, 0}, 5);
  Put(Cat()->gameObject(), spot + Vector3{0, 0.45f, 0});
  EXPECT_EQ(Coins(), 1);
  EXPECT_EQ(Count(Take(), "audio: Audio/Coin"), 0);
}

// ---- nests

TEST_F(PropsTest, AWrongAnimalFailsTheLevelEvenAfterRightOnes) {
  // The two ducks go in first, so the failure below cannot be put down to an empty nest.
  const Vector3 nest = Obj("DuckNest")->transform()->position() + Vector3{0, 0.1f, 0};
  Put(Obj("DuckA"), nest);
  Put(Obj("DuckB"), nest + Vector3{0.3f, 0, 0});
  EXPECT_EQ(Count(Take(), "GetWinCondition[]"), 2);
  EXPECT_EQ(Obj("DuckNest")->GetComponent<Nest>()->animals.size(), 2u);
  EXPECT_FALSE(Failed());
  Put(Obj("ChickA"), nest + Vector3{-0.3f, 0, 0});
  EXPECT_TRUE(Failed());
  // The earlier Take() removed the ducks' two messages, so zero here means the chick itself earned
  // nothing.
  EXPECT_EQ(Count(Take(), "GetWinCondition[]"), 0);
}

TEST_F(PropsTest, TheSameAnimalTwiceCountsOnceAndSettlesOnTheTargetPoint) {
  Nest* duckNest = Obj("DuckNest")->GetComponent<Nest>();
  EXPECT_FALSE(duckNest->GetComponent<engine::MeshRenderer>()->enabled()) << "the marker box hides";
  GameObject* duck = Obj("DuckA");
  const Vector3 nest = duckNest->transform()->position();
  // The duck enters 0.5 units from the nest's origin across the ground (0.4 along x, 0.3 along z),
  // so it does not start out centred.
  Put(duck, nest + Vector3{0.4f, 0.1f, 0.3f});
  Strings first = Take();
  EXPECT_EQ(Count(first, "GetWinCondition[]"), 1);
  EXPECT_EQ(Count(first, "audio: Audio/Quack"), 1);

  // The settling time is turned into frames at 60 a second, with two spare frames for the movement
  // to finish.
  RunFrames(static_cast<int>(Nest::SettleSeconds * 60) + 2);
  const Vector3 target = duckNest->TargetPoint->position();
  EXPECT_LT(Vector3::Distance(duck->transform()->position(), target), 0.05f);
  // A dot product above 0.99 allows the duck to be about 8 degrees off the exact direction.
  const Vector3 look = (Vector3{1, 0, 0} - duck->transform()->position()).normalized();
  EXPECT_GT(Vector3::Dot(duck->transform()->forward(), look), 0.99f) << "turned to the world point (1, 0, 0)";

  // Stepping 6 units out and back gives a real second entry; a duck that merely stayed inside
  // would prove nothing about duplicates.
  Put(duck, nest + Vector3{0, 0, 6});
  Put(duck, nest + Vector3{0, 0.1f, 0});
  EXPECT_EQ(Count(Take(), "GetWinCondition[]"), 0);
  EXPECT_EQ(duckNest->animals.size(), 1u);

  // A new level start forgets the animals: the same duck counts again.
  Messenger::Broadcast(StringMgr::LevelInit, 1);
  EXPECT_TRUE(duckNest->animals.empty());
  // The message is broadcast without the tap that starts play, so play is switched on by hand
  // before the duck returns.
  GameControl::Instance()->gameProcess = GameProcess::InGame;
  // The duck still stands in the nest from the previous visit and has to leave before it can enter
  // again.
  Put(duck, nest + Vector3{0, 0, 6});
  Put(duck, nest + Vector3{0, 0.1f, 0});
  EXPECT_EQ(Count(Take(), "GetWinCondition[]"), 1);
}

TEST_F(PropsTest, AGrowingPlantCountsOnEveryEntry) {
  // The dog carries a plant two units to its side, as a following lock does.
  GameObject* plant = engine::InstantiateTemplate("Mechanisms/Plant", Dog()->transform());
  ASSERT_NE(plant, nullptr);
  plant->transform()->SetLocalPosition({2, -0.45f, 0});
  // The offsets cancel: the dog stands 2 units to the nest's left and 0.45 above it, and the plant
  // hangs 2 to the right and 0.45 below the dog, which puts it exactly on the nest.
  const Vector3 nest = Obj("DuckNest")->transform()->position() + Vector3{-2, 0.45f, 0};
  for (int entry = 1; entry <= 2; ++entry) {
    SCOPED_TRACE(entry);
    Put(Dog()->gameObject(), nest);
    EXPECT_EQ(Count(Take(), "GetWinCondition[]"), 1);
    // Takes the plant out of the nest so that the next round is a new entry.
    Put(Dog()->gameObject(), nest + Vector3{0, 0, 6}, 5);
  }
  // The plant is not remembered in `animals`, unlike a duck, and so its second entry is not turned
  // away as a duplicate.
  EXPECT_TRUE(Obj("DuckNest")->GetComponent<Nest>()->animals.empty());
  EXPECT_FALSE(Failed());
}

TEST_F(PropsTest, WithoutATargetPointAnAcceptedAnimalIsNeitherMovedNorGreeted) {
  GameObject* chick = Obj("ChickA");
  // The chick starts about 0.45 units off the nest's origin, so being drawn to the middle would
  // clearly exceed the 0.1 allowed below.
  const Vector3 in = Obj("ChickNest")->transform()->position() + Vector3{0.4f, 0.05f, 0.2f};
  Put(chick, in);
  Strings seen = Take();
  EXPECT_EQ(Count(seen, "GetWinCondition[]"), 1);
  EXPECT_EQ(Count(seen, "audio: Audio/Cheep"), 0);
  RunFrames(60);
  Vector3 moved = chick->transform()->position() - in;
  // Height is ignored, because dropping onto the ground is not being moved by the nest.
  moved.y = 0;
  EXPECT_LT(moved.magnitude(), 0.1f);
}

// ---- camera and disappearing volumes

TEST_F(PropsTest, VolumesAnswerOnlyTheHeadsOwnCollider) {
  // A collider below the cat's head: its parent is a head, it is not one.
  GameObject* paw = GameObject::Create("Paw", Cat()->transform());
  // The same paw that collects coins must not set off these volumes, which look for a head on the
  // touching object itself.
  paw->transform()->SetLocalPosition({3, 0, 0});
  paw->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
  CameraControl* cameras = CameraControl::Instance();
  GameObject* bubble = Obj("Bubble");
  struct Case {
    const char* volume;
    float centreY;
    std::function<bool()> fired;
  };
  const Case cases[] = {
      {"CameraTrigger", 1.0f, [&] { return cameras->GetCurCamera() == CameraType::CM_TopView; }},
      {"Bubble", 0.7f, [&] { return !bubble->activeSelf(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    // Puts the view back before each volume, so that the camera check starts out false.
    cameras->ChangeCamera(CameraType::CM_LookForward);
    const Vector3 centre = GameObject::Find(c.volume)->transform()->position() + Vector3{0, c.centreY, 0};
    // With the cat 3 units to the left, the paw is exactly at the volume's centre.
    Put(Cat()->gameObject(), centre - Vector3{3, 0, 0});
    EXPECT_FALSE(c.fired()) << "the paw is inside, the head is not";
    // Clears the volume, so the next move is an entry by the head itself.
    Put(Cat()->gameObject(), {0, 0.45f, 0}, 5);
    Put(Cat()->gameObject(), centre);
    EXPECT_TRUE(c.fired());
    Put(Cat()->gameObject(), {0, 0.45f, 0}, 5);
  }
  // The camera switches again on every entry.
  cameras->ChangeCamera(CameraType::CM_LookForward);
  Put(Cat()->gameObject(), Obj("CameraTrigger")->transform()->position() + Vector3{0, 0.45f, 0});
  EXPECT_EQ(cameras->GetCurCamera(), CameraType::CM_TopView);
}

TEST_F(PropsTest, ADisappearingVolumeGoesOnlyForItsPetWithTheCatchSound) {
  GameObject* bubble = Obj("Bubble");
  const Vector3 centre = bubble->transform()->position() + Vector3{0, 0.45f, 0};
  // The dog has to go first, since the cat's touch switches the volume off. Put sets the cat 1.5
  // units to the side, which must stay outside the volume for this check to hold.
  Put(Dog()->gameObject(), centre);
  EXPECT_TRUE(bubble->activeSelf()) << "a cat's volume";
  Put(Dog()->gameObject(), {0, 0.45f, 0}, 5);
  // This also empties the log, so the single bite sound counted below belongs to the cat.
  EXPECT_EQ(Count(Take(), "audio: Audio/Bite"), 0);
  Put(Cat()->gameObject(), centre);
  EXPECT_FALSE(bubble->activeSelf());
  EXPECT_EQ(Count(Take(), "audio: Audio/Bite"), 1);

  // Default is no pet at all.
  GameObject* spare =
      engine::InstantiateTemplate("Props/DisappearVolume", {-8, 0, -8}, engine::Quaternion::identity());
  // The type is changed before any frame runs, so the volume never acts with the template's own
  // setting.
  spare->GetComponent<TriggerDisable>()->suitType = CatOrDog::Default;
  RunFrames(1);
  Put(Cat()->gameObject(), {-8, 0.45f, -8});
  Put(Dog()->gameObject(), {-8, 0.45f, -8});
  EXPECT_TRUE(spare->activeSelf());
}

// ---- guide arrow, blinking, invisible obstacles

TEST_F(PropsTest, TheGuideArrowBobsAndTurnsOverItsObjectUntilItIsBitten) {
  GameObject* arrow = Obj("Arrow");
  auto* guide = arrow->GetComponent<GuideArrow>();
  const Vector3 post = Obj("Post")->transform()->position();
  EXPECT_FLOAT_EQ(arrow->transform()->position().x, post.x);
  EXPECT_FLOAT_EQ(arrow->transform()->position().z, post.z);
  EXPECT_FLOAT_EQ(arrow->transform()->position().y, 2.5f);
  ASSERT_EQ(guide->model.get(), arrow->transform()->GetChild(0));

  // Both limits start far outside the arrow's range, so the first frame replaces them.
  float low = 100, high = -100;
  const Vector3 facing = guide->model->forward();
  // Sixty frames are one second: one full bob up and down, and 60 degrees of turning.
  for (int f = 0; f < 60; ++f) {
    RunFrames(1);
    low = std::min(low, guide->model->position().y);
    high = std::max(high, guide->model->position().y);
  }
  EXPECT_GE(low, 2.5f - 1e-3f);
  EXPECT_NEAR(high, 3.5f, 0.02f) << "up one unit in 0.5 s, and back";
  // Rounding can push the dot product just past 1, where acos gives NaN; the clamp prevents that.
  // The angle has no sign, so the direction of turning is not checked.
  const float turned = std::acos(std::clamp(Vector3::Dot(facing, guide->model->forward()), -1.0f, 1.0f));
  EXPECT_NEAR(turned * 180 / 3.14159265f, 60, 2) << "60 degrees a second";

  // A bite of anything else leaves it; biting its post takes it away.
  Messenger::Broadcast(StringMgr::LockHead, static_cast<LockObjectBase*>(nullptr), Cat());
  EXPECT_TRUE(arrow->activeSelf());
  // Putting the cat at the post makes a real bite, which sends the message with the post as its
  // lock.
  Put(Cat()->gameObject(), post + Vector3{0, 0.45f, 0});
  EXPECT_EQ(Count(Take(), "LockHead[\"Post\",\"catNdog/Cat\"]"), 1);
  EXPECT_FALSE(arrow->activeSelf());
}

TEST_F(PropsTest, BlinkingFadesOneSlotOfEveryRendererUntilTheWin) {
  auto* blink = Obj("Glow")->GetComponent<BlinkShow>();
  ASSERT_EQ(blink->materials.size(), 2u)
      << "the second slot of the cube and of the halo; the plain ball has none";
  EXPECT_NEAR(blink->color.g, 0xe1 / 255.0f, 1e-3f);
  auto* cube = Obj("Glow")->GetComponent<engine::MeshRenderer>();
  // The blinker holds the very material in the cube's second slot, not a copy, so changing its
  // alpha changes what is drawn.
  EXPECT_EQ(cube->materials()[1], blink->materials[0]);
  // From fully faded to the top again takes one 1.2 s cycle.
  int faded = -1, shown = -1;
  // The rise takes 72 frames, so the loop's 160 frames are enough if the first full fade comes by
  // frame 87.
  for (int f = 0; f < 160 && shown < 0; ++f) {
    RunFrames(1);
    const float a = blink->materials[1]->color.a;
    EXPECT_EQ(a, blink->materials[0]->color.a);
    EXPECT_GE(a, 0.0f);
    EXPECT_LE(a, BlinkShow::MaxAlpha);
    if (faded < 0 && a < 1e-4f) faded = f;
    // The top counts only after a full fade; otherwise a bright frame before the first fade would
    // end the loop too early.
    if (faded >= 0 && a > BlinkShow::MaxAlpha - 1e-4f) shown = f;
  }
  ASSERT_GE(faded, 0);
  // 1.2 s at 60 frames a second is 72 frames. One frame either way is allowed because alpha is
  // read only once a frame.
  EXPECT_NEAR(shown - faded, 72, 1);
  EXPECT_EQ(cube->materials()[0]->color.a, 1.0f);
  EXPECT_EQ(Obj("Glow/Plain")->GetComponent<engine::MeshRenderer>()->materials()[0]->color.a, 1.0f);

  // The win stops every tween of the game, the blinking with it.
  engine::Tween::MoveX(Obj("Ball")->transform(), 5, 3);
  Messenger::Broadcast(StringMgr::GameWin);
  // The ball's move has nothing to do with blinking, so a count of zero shows that the win ends
  // other tweens as well.
  EXPECT_EQ(engine::Tween::ActiveCount(), 0);
  const float stopped = blink->materials[0]->color.a;
  // Twenty frames are more than a quarter of the 72-frame cycle, long enough for a running blink
  // to show.
  RunFrames(20);
  EXPECT_EQ(blink->materials[0]->color.a, stopped);
}

TEST_F(PropsTest, AnInvisibleWallBlocksUnseen) {
  GameObject* wall = Obj("Wall");
  for (auto* r : wall->GetComponentsInChildren<engine::MeshRenderer>(true)) EXPECT_FALSE(r->enabled());
  engine::RaycastHit hit;
  // The ray starts at x = 6 and runs 20 units along +x. Hitting the wall proves its collider still
  // works although its renderers are off.
  ASSERT_TRUE(engine::Physics::Raycast({6, 1, -8}, {1, 0, 0}, hit, 20));
  EXPECT_EQ(hit.collider->gameObject(), wall);
}

// ---- the object pool

TEST_F(PropsTest, PoolCopiesCarryTheTemplatesNameAndComeBack) {
  PoolMgr* pool = PoolMgr::Instance();
  EXPECT_EQ(pool->gameObject()->name(), "PoolMgr");
  EXPECT_EQ(PoolMgr::Instance(), pool);
  GameObject* ball = Obj("Ball");
  GameObject* copy = pool->GetObject(ball);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, ball);
  // Pools are looked up by object name, so a copy has to keep the plain name to return to the list
  // its template draws from.
  EXPECT_EQ(copy->name(), "Ball");
  pool->BackObject(copy);
  pool->BackObject(copy);
  EXPECT_FALSE(copy->activeSelf());
  ASSERT_EQ(pool->pools["Ball"].size(), 1u) << "put back twice, pooled once";
  copy->SetActive(false);
  EXPECT_EQ(pool->GetObject(ball), copy);
  EXPECT_TRUE(copy->activeSelf());
  EXPECT_TRUE(pool->pools["Ball"].empty());

  // A pooled copy that was destroyed is replaced by a new one.
  pool->BackObject(copy);
  // The pool still lists the copy when it is destroyed, so GetObject has to get past a dead entry
  // and make a new object.
  GameObject::DestroyImmediate(copy);
  GameObject* fresh = pool->GetObject(ball);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->name(), "Ball");

  // A null template gives null back and leaves a logged problem instead of stopping the game.
  EXPECT_EQ(pool->GetObject(nullptr), nullptr);
  EXPECT_FALSE(problems_.empty());
}

// Asking for three objects does not leave three in the pool. Each round takes one out and puts it
// back, so an empty pool gains a single copy that later rounds reuse (0 becomes 1), while pools of
// 1 and 2 keep their size.
TEST_F(PropsTest, PreparingCyclesThePoolsFirstEntry) {
  PoolMgr* pool = PoolMgr::Instance();
  GameObject* ball = Obj("Ball");
  struct Case {
    int pooled;
    int ends;
  };
  for (Case c : {Case{0, 1}, Case{2, 2}, Case{1, 1}}) {
    SCOPED_TRACE(c.pooled);
    pool->pools.clear();
    std::vector<GameObject*> made;
    // All copies are taken before any goes back. Returning each one at once would hand out the
    // same copy again and leave only one pooled.
    for (int i = 0; i < c.pooled; ++i) made.push_back(pool->GetObject(ball));
    for (GameObject* go : made) pool->BackObject(go);
    pool->PrepareObjects(ball, 3);
    EXPECT_EQ(pool->pools["Ball"].size(), static_cast<std::size_t>(c.pooled)) << "not before the frame's end";
    RunFrames(5);
    ASSERT_EQ(pool->pools["Ball"].size(), static_cast<std::size_t>(c.ends));
    // Preparing must not leave a copy switched on, or it would show up in the scene while waiting
    // in the pool.
    for (auto& go : pool->pools["Ball"]) EXPECT_FALSE(go->activeSelf());
  }
}

}  // namespace

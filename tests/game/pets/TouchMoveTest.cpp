// The head's rules on the fixture level with the real pair template.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/pets/TouchMove.h"
#include "tests/game/pets/PetsFixture.h"

using engine::Quaternion;
using engine::Vector3;
using Strings = std::vector<std::string>;

namespace pets_test {
namespace {

class TouchMoveTest : public PetsTest {
 protected:
  // Down and up get a frame each, so the game sees the key held for one frame and released in the
  // next.
  static void Press(engine::KeyCode key) {
    engine::Input::QueueKey(key, true);
    RunFrames(1);
    engine::Input::QueueKey(key, false);
    RunFrames(1);
  }
};

TEST_F(TouchMoveTest, TheTemplateCarriesTwoHeadsThatKnowEachOther) {
  LoadLevel(false);
  // Other warnings are allowed here; only messages that mention the pair's files or the level fail
  // the test.
  for (const std::string& p : problems_) {
    EXPECT_EQ(p.find("Pets/"), std::string::npos) << p;
    EXPECT_EQ(p.find("Lv 1"), std::string::npos) << p;
  }
  TouchMove& cat = Cat();
  TouchMove& dog = Dog();
  EXPECT_EQ(cat.selfType, CatOrDog::Cat);
  EXPECT_EQ(dog.selfType, CatOrDog::Dog);
  EXPECT_EQ(cat.otherHead.get(), &dog);
  EXPECT_EQ(dog.otherHead.get(), &cat);
  for (TouchMove* head : {&cat, &dog}) {
    ASSERT_TRUE(head->rigi) << head->gameObject()->name();
    EXPECT_TRUE(head->shoutVfx) << head->gameObject()->name();
    EXPECT_EQ(head->holdFingerID, -1);
    EXPECT_TRUE(head->lockCD.IsFinish) << "the first lock may happen at once";
    // Skins hang their models on the first child of the first child of the first child.
    engine::Transform* t = head->transform();
    for (int depth = 0; depth < 3; ++depth) {
      ASSERT_GT(t->childCount(), 0) << head->gameObject()->name() << " depth " << depth;
      t = t->GetChild(0);
    }
    // Resting on the ground, not sunk into it or flying.
    EXPECT_NEAR(head->transform()->position().y, 0.45f, 0.05f) << head->gameObject()->name();
    head->AnimalShout();
    EXPECT_TRUE(head->shoutVfx->isPlaying()) << head->gameObject()->name();
  }
}

TEST_F(TouchMoveTest, SpeedIsClampedAndTheHeadStaysUprightAfterEveryFrameInAndOutOfPlay) {
  for (bool inGame : {false, true}) {
    LoadLevel(inGame);
    TouchMove& cat = Cat();
    for (int frame = 0; frame < 5; ++frame) {
      // This velocity has a length of about 17.9, nearly three times the limit of 6, and the
      // rotation tilts the head on all three axes. Both are set again before each frame, so the
      // correction has to happen every frame and not just once.
      cat.rigi->SetVelocity({15, 4, -9});
      cat.transform()->SetRotation(Quaternion::Euler(35, 70, -25));
      RunFrames(1);
      EXPECT_LE(cat.rigi->velocity().magnitude(), 6.0f + 1e-4f) << inGame << " frame " << frame;
      Quaternion q = cat.transform()->localRotation();
      EXPECT_EQ(q.x, 0.0f) << inGame;
      EXPECT_EQ(q.z, 0.0f) << inGame;
      // A heading of 70 degrees gives a y part of sin(35°), about 0.57, since a quaternion holds
      // half the angle. The sign is ignored because q and -q are the same rotation.
      EXPECT_NEAR(std::abs(q.y), std::sin(35.0f * 3.14159265f / 180.0f), 0.2f)
          << "heading about the vertical kept";
    }
    // Each case needs a fresh level. SetUp must follow even after the last case, because the test
    // framework runs TearDown once more when the test ends.
    TearDown();
    SetUp();
  }
}

TEST_F(TouchMoveTest, StoppingKillsHorizontalMotionUnlessTheHeadIsInTheAir) {
  LoadLevel(true);
  TouchMove& dog = Dog();
  struct Case {
    bool inAir;
    Vector3 expected;
  };
  for (Case c : {Case{true, {3, -2, 1}}, Case{false, {0, -2, 0}}}) {
    dog.InAir = c.inAir;
    // No frame runs between setting and reading the velocity, so gravity and the speed limit
    // cannot change the numbers. The fall of -2 must survive in both cases.
    dog.rigi->SetVelocity({3, -2, 1});
    dog.StopMove();
    Vector3 v = dog.rigi->velocity();
    EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.inAir;
    EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.inAir;
    EXPECT_NEAR(v.z, c.expected.z, 1e-5f) << c.inAir;
  }
}

TEST_F(TouchMoveTest, ALockedHeadIgnoresExternalForces) {
  // The unlocked run is the control: it shows that this force does move a free head by more than
  // 0.1, so the locked head's stillness means something.
  for (bool locked : {false, true}) {
    LoadLevel(true);
    TouchMove& cat = Cat();
    if (locked) cat.LockHead(false);  // locked but not frozen: only the lock keeps the wind off
    const float before = cat.transform()->position().x;
    for (int i = 0; i < 10; ++i) {
      cat.AddExternalForce(30, Vector3::right());
      RunFrames(1);
    }
    const float moved = cat.transform()->position().x - before;
    if (locked)
      EXPECT_NEAR(moved, 0.0f, 0.01f);
    else
      EXPECT_GT(moved, 0.1f);
    TearDown();
    SetUp();
  }
}

TEST_F(TouchMoveTest, AHeadCannotBiteAgainForHalfASecondAfterAnUnlock) {
  struct Case {
    int framesAfterUnlock;
    size_t lockEvents;
  };
  // Frames are a sixtieth of a second, so the two waits fall on either side of the half second.
  // The two frames run after the new target appears bring them to about 0.33 s and 0.63 s, which
  // still keeps them apart.
  for (Case c : {Case{18, 0}, Case{36, 1}}) {  // 0.3 s and 0.6 s
    LoadLevel(true);
    TouchMove& cat = Cat();
    AcceptingLock* first = SpawnTarget<AcceptingLock>(cat, CatOrDog::Default);
    RunFrames(2);
    ASSERT_TRUE(cat.IsLocked());
    EXPECT_EQ(first->otherHead.get(), &Dog()) << "the target learns which head is still free";
    EXPECT_EQ(cat.rigi->constraints(), static_cast<engine::RigidbodyConstraints>(94));
    EXPECT_FLOAT_EQ(cat.rigi->angularDrag(), 0.15f);
    // Letting go undoes both sides: the head gets its free constraints and drag back, and the
    // target forgets the other head.
    cat.UnlockHead();
    EXPECT_FALSE(cat.IsLocked());
    EXPECT_EQ(first->otherHead.get(), nullptr);
    EXPECT_EQ(cat.rigi->constraints(), static_cast<engine::RigidbodyConstraints>(80));
    EXPECT_FLOAT_EQ(cat.rigi->angularDrag(), 0.05f);
    // The old target has to go, or the head would still be touching it during the wait.
    engine::Object::Destroy(first->gameObject());
    RunFrames(c.framesAfterUnlock);
    // Empties the log of the first lock, so the count below covers the second target alone.
    Bus();
    SpawnTarget<AcceptingLock>(cat, CatOrDog::Default);
    RunFrames(2);
    EXPECT_EQ(Bus("LockHead").size(), c.lockEvents) << c.framesAfterUnlock;
    TearDown();
    SetUp();
  }
}

TEST_F(TouchMoveTest, AHeadOnlyBitesTargetsMeantForIt) {
  struct Case {
    CatOrDog suit;
    Strings lockEvents;
  };
  // The head under test is the dog: a target for the cat gets no request, while one for the dog or
  // for either head does.
  const Case cases[] = {
      {CatOrDog::Cat, {}},
      {CatOrDog::Dog, {"LockHead[\"Target\",\"catNdog/Dog\"]"}},
      {CatOrDog::Default, {"LockHead[\"Target\",\"catNdog/Dog\"]"}},
  };
  for (const Case& c : cases) {
    LoadLevel(true);
    TouchMove& dog = Dog();
    // The plain base does not answer the request, so the bus line shows that the head asked, and
    // the head stays free.
    LockObjectBase* target = SpawnTarget<LockObjectBase>(dog, c.suit);  // accepts nothing
    RunFrames(2);
    EXPECT_EQ(Bus("LockHead"), c.lockEvents) << engine::EnumToString(c.suit);
    EXPECT_EQ(dog.lockObject.get(), target) << "named even when not meant for it";
    EXPECT_FALSE(dog.IsLocked());
    TearDown();
    SetUp();
  }
  // A lock collider with no target above it names nothing.
  LoadLevel(true);
  SpawnBox("Bare", Dog().transform()->position() + Vector3{0, 0.55f, 0}, {0.1f, 0.1f, 0.1f})
      ->SetTag(StringMgr::Tags::LockObject);
  // Two frames are enough for a head to ask in the cases above, so silence here means that it
  // found no target.
  RunFrames(2);
  EXPECT_EQ(Bus("LockHead"), Strings{});
  EXPECT_EQ(Dog().lockObject.get(), nullptr);
}

// Space unlocks both heads and throws them up, during play only. A head's unlock names only the
// target that accepted it: the dog that touched the cat's target names nothing, and leaves the
// cat's link on that target alone until the cat itself lets go.
TEST_F(TouchMoveTest, SpaceShoutsBothHeadsUpAndAnUnlockNamesOnlyTheAcceptingTarget) {
  // The run outside play must come first: it rebuilds the level for the next one, while the run in
  // play leaves that to the framework's own TearDown.
  for (bool inGame : {false, true}) {
    LoadLevel(inGame);
    TouchMove& cat = Cat();
    TouchMove& dog = Dog();
    AcceptingLock* catTarget = SpawnTarget<AcceptingLock>(cat, CatOrDog::Cat);
    RunFrames(2);
    ASSERT_TRUE(cat.IsLocked());
    // The dog brushes against the cat's target: named, not accepted.
    dog.OnTriggerEnter(catTarget->gameObject()->GetComponent<engine::Collider>());
    // The handler was called directly because the dog rests too far away to touch the cat's target
    // by itself.
    ASSERT_EQ(dog.lockObject.get(), catTarget);
    ASSERT_EQ(catTarget->otherHead.get(), &dog);
    Bus();
    Press(engine::KeyCode::Space);
    if (!inGame) {
      EXPECT_EQ(Bus("HeadUnlock"), Strings{});
      EXPECT_TRUE(cat.IsLocked());
      // A head that was thrown would rise faster than 3, as the run in play checks, so a value
      // under 0.5 shows that the key did nothing.
      EXPECT_LT(cat.rigi->velocity().y, 0.5f);
      TearDown();
      SetUp();
      continue;
    }
    Strings unlocks = Bus("HeadUnlock");
    // Which head unlocks first is not part of the rule, so the lines are sorted. The quote mark
    // sorts before the n of null, which puts "Target" first.
    std::sort(unlocks.begin(), unlocks.end());
    EXPECT_EQ(unlocks, (Strings{"HeadUnlock[\"Target\"]", "HeadUnlock[null]"}));
    EXPECT_FALSE(cat.IsLocked());
    EXPECT_EQ(catTarget->otherHead.get(), nullptr);
    EXPECT_EQ(dog.lockObject.get(), nullptr);
    // The wait before the next bite starts even for the dog, which was not locked.
    EXPECT_FALSE(dog.lockCD.IsFinish);
    for (TouchMove* head : {&cat, &dog}) EXPECT_GT(head->rigi->velocity().y, 3.0f) << "thrown up";
  }
}

TEST_F(TouchMoveTest, AnUnlockOfAFreeHeadLeavesTheTargetItMerelyTouchedAlone) {
  LoadLevel(true);
  TouchMove& cat = Cat();
  TouchMove& dog = Dog();
  AcceptingLock* catTarget = SpawnTarget<AcceptingLock>(cat, CatOrDog::Cat);
  RunFrames(2);
  ASSERT_TRUE(cat.IsLocked());
  dog.OnTriggerEnter(catTarget->gameObject()->GetComponent<engine::Collider>());
  Bus();
  dog.UnlockHead();
  // The dog still names the cat's target as its lockObject, yet the broadcast carries null,
  // because that target did not accept the dog.
  EXPECT_EQ(Bus("HeadUnlock"), Strings{"HeadUnlock[null]"});
  EXPECT_EQ(catTarget->otherHead.get(), &dog) << "the cat's lock still stands";
  EXPECT_TRUE(cat.IsLocked());
  // Only now does the target's name go out, since the cat is the head it accepted.
  cat.UnlockHead();
  EXPECT_EQ(Bus("HeadUnlock"), Strings{"HeadUnlock[\"Target\"]"});
}

TEST_F(TouchMoveTest, TryUnlockKeepsHeadsThatSomethingHolds) {
  struct Case {
    bool deathLock, otherMoving, released;
  };
  // Either flag alone is enough to keep the head locked; it is released only when both are clear.
  for (Case c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
    LoadLevel(true);
    TouchMove& cat = Cat();
    SpawnTarget<AcceptingLock>(cat, CatOrDog::Default);
    RunFrames(2);
    ASSERT_TRUE(cat.IsLocked());
    // The flags are set once the lock stands, so the case tests the release and not the bite.
    cat.deathLock = c.deathLock;
    cat.isOtherMoving = c.otherMoving;
    cat.TryUnlockHead();
    EXPECT_EQ(!cat.IsLocked(), c.released) << c.deathLock << c.otherMoving;
    TearDown();
    SetUp();
  }
}

TEST_F(TouchMoveTest, FreezingAndBothLockSetTheHeadsState) {
  LoadLevel(true);
  TouchMove& cat = Cat();
  cat.FreezeHead(true);
  EXPECT_EQ(cat.rigi->constraints(), static_cast<engine::RigidbodyConstraints>(112));
  EXPECT_FLOAT_EQ(cat.rigi->angularDrag(), 0.15f);
  // Ending the freeze does not restore the free state: the constraints become 94, the same as for
  // a head held by an accepting target, while UnlockHead leaves 80.
  cat.FreezeHead(false);
  EXPECT_EQ(cat.rigi->constraints(), static_cast<engine::RigidbodyConstraints>(94));
  // One broadcast must reach both heads, and it does so within the call, so no frame is needed
  // before the checks.
  Messenger::Broadcast(StringMgr::BouthLock);
  EXPECT_TRUE(cat.isOtherMoving);
  EXPECT_TRUE(Dog().isOtherMoving);
}

// The fixture has no grass controller, so it is no grass level; with one, the rope between the
// heads mows the wheat it sweeps through.
TEST_F(TouchMoveTest, TheCatsHeadMowsWheatBetweenThePetsInAGrassLevel) {
  LoadLevel(true);
  TouchMove& cat = Cat();
  EXPECT_FALSE(cat.grassLevel);
  // The stalks get a parent so that the test can see the mown one being detached from it.
  engine::GameObject* field = engine::SceneManager::GetActiveScene()->CreateRoot("Field");
  const int wheat = engine::LayerMask::NameToLayer("Wheat");
  ASSERT_GE(wheat, 0);
  auto stalk = [&](const char* name, Vector3 at) {
    engine::GameObject* s = SpawnBox(name, at, {0.08f, 0.8f, 0.08f});
    // Wheat is recognised by its layer, so the stalks' names need not say what they are.
    s->layer = wheat;
    s->transform()->SetParent(field->transform());
    return s;
  };
  // The midpoint of the two heads lies on the line between them; the second stalk stands 2 units
  // off that line along z and must be left alone.
  const Vector3 mid = (cat.transform()->position() + Dog().transform()->position()) * 0.5f;
  engine::GameObject* between = stalk("Between", mid);
  engine::GameObject* aside = stalk("Aside", mid + Vector3{0, 0, 2});
  RunFrames(2);
  EXPECT_TRUE(between->GetComponent<engine::Collider>()->enabled()) << "not a grass level: nothing is mown";
  cat.grassLevel = true;
  // A single frame cuts the stalk: its collider goes off and it leaves its parent at once, while
  // the fall takes longer.
  RunFrames(1);
  EXPECT_FALSE(between->GetComponent<engine::Collider>()->enabled());
  EXPECT_EQ(between->transform()->parent(), nullptr);
  EXPECT_TRUE(aside->GetComponent<engine::Collider>()->enabled());
  EXPECT_EQ(aside->transform()->parent(), field->transform());
  // Counting the frame of the cut, the stalk is still active after 31 frames, about 0.52 s, and
  // gone after 41, about 0.68 s. A change to the length of the fall must keep its end between
  // these two.
  RunFrames(30);
  EXPECT_TRUE(between->activeSelf()) << "still falling over";
  RunFrames(10);
  EXPECT_FALSE(between->activeSelf());
  EXPECT_NEAR(between->transform()->eulerAngles().z, 90.0f, 0.5f);
  EXPECT_TRUE(aside->activeSelf());
}

// Six torque pulses about the head's up axis, 0.1 s apart, each turning it the other way.
TEST_F(TouchMoveTest, AShakeTurnsTheHeadToAndFro) {
  LoadLevel(true);
  TouchMove& dog = Dog();
  dog.ShakeHead();
  std::string turns;
  // The 45 frames last 0.75 s. Six pulses 0.1 s apart end about 0.5 s after the first, which
  // leaves time for a seventh to show up if there were one.
  for (int frame = 0; frame < 45; ++frame) {
    RunFrames(1);
    const float spin = dog.rigi->angularVelocity().y;
    const char sign = spin > 0.5f ? '+' : spin < -0.5f ? '-' : '0';
    // Equal signs in a row are written once, so spins of 2, 1.5, -2 and -1 give "+-". A spin
    // within 0.5 of zero is written as 0, so the expected text also demands that each pulse
    // reverses the head before it slows to rest.
    if (turns.empty() || turns.back() != sign) turns += sign;
  }
  EXPECT_EQ(turns.substr(0, 6), "+-+-+-");
  // Zeros may follow the sixth turn as the head calms down, but no further sign may.
  EXPECT_EQ(turns.find_first_of("+-", 6), std::string::npos) << turns << ": no pulse after the sixth";
}

TEST_F(TouchMoveTest, APushMovesTheHeadAlongItsDirection) {
  LoadLevel(true);
  TouchMove& dog = Dog();
  const Vector3 start = dog.transform()->position();
  for (int i = 0; i < 20; ++i) {
    // The push is repeated before each frame, as a held finger would do it, for a third of a
    // second in all.
    dog.DoMove({0, 0, 2});
    RunFrames(1);
  }
  const Vector3 moved = dog.transform()->position() - start;
  EXPECT_GT(moved.z, 0.5f);
  EXPECT_LT(std::abs(moved.x), moved.z / 2) << "the rope may tug it sideways, the push leads";
  dog.DoMove(Vector3::zero());
}

}  // namespace
}  // namespace pets_test

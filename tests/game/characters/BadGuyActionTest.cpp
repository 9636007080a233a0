// The bad guy on the "BadGuy" fixture level: he waits at (3, 0, 2) and the boy stands at (-3, 0, 2).
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/BadGuyAction.h"
#include "game/characters/BoyAction.h"
#include "game/core/GameControl.h"
#include "tests/game/characters/CharactersFixture.h"

using engine::Vector3;
using testing_support::Contains;
using testing_support::Count;

namespace {

// Loads the level for each test and keeps pointers to both characters. The ASSERTs stop a test at
// once if a part is absent, as the bodies use these pointers unchecked.
class BadGuyActionTest : public testing_support::CharactersTest {
 protected:
  void SetUp() override {
    CharactersTest::SetUp();
    Play("BadGuy");
    badGuy_ = Obj("BadGuy")->GetComponent<BadGuyAction>();
    boy_ = Obj("Boy")->GetComponent<BoyAction>();
    ASSERT_NE(badGuy_, nullptr);
    ASSERT_NE(boy_, nullptr);
    ASSERT_NE(badGuy_->anim.get(), nullptr);
    // Empties the log of what loading wrote, so the counts below start at zero.
    Take();
  }
  BadGuyAction* badGuy_ = nullptr;
  BoyAction* boy_ = nullptr;
};

TEST_F(BadGuyActionTest, APetIsNoBoyToCatch) {
  // The cat is put on his very spot, so distance can't be why theBoy stays null.
  Touch(Cat(), {3.0f, 0.45f, 2.0f});
  EXPECT_EQ(badGuy_->theBoy.get(), nullptr);
  EXPECT_FALSE(Contains(Take(), "BouthDeathLock[]"));
  EXPECT_TRUE(badGuy_->anim->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(BadGuyActionTest, HeCatchesTheBoyAndHisSwingLosesTheLevel) {
  // Switched off first, so finding it on again below proves that the catch did it.
  boy_->rigi->SetIsKinematic(false);
  boy_->transform()->SetPosition({2.0f, 0, 2.0f});
  RunFrames(2);
  EXPECT_EQ(badGuy_->theBoy.get(), boy_);
  EXPECT_TRUE(boy_->rigi->isKinematic()) << "held where he was caught";
  // The boy is at x 2 and the bad guy at x 3 with the same z, so facing him means looking along
  // +x.
  EXPECT_GT(Vector3::Dot(boy_->transform()->forward(), Vector3::right()), 0.99f) << "he faces the bad guy";
  EXPECT_EQ(Count(Take(), "BouthDeathLock[]"), 1);
  RunFrames(8);
  EXPECT_TRUE(badGuy_->anim->GetCurrentAnimatorStateInfo(0).IsName("Hit"));

  // The swing has one clip: one second, then the boy is hit and falls; his fall loses the level.
  RunFrames(45);
  EXPECT_FALSE(boy_->anim->GetCurrentAnimatorStateInfo(0).IsName("BeHit"));
  RunFrames(20);
  const auto boyNow = boy_->anim->GetCurrentAnimatorStateInfo(0);
  // A blend into BeHit may still be running, when BeHit is the next state and not yet the current
  // one.
  const auto boyNext = boy_->anim->GetNextAnimatorStateInfo(0);
  EXPECT_TRUE(boyNow.IsName("BeHit") || boyNext.IsName("BeHit")) << boyNow.name << " -> " << boyNext.name;
  RunFrames(240);
  EXPECT_TRUE(Failed());

  // Caught once: walking in again starts nothing new.
  boy_->transform()->SetPosition({-3.0f, 0, 2.0f});
  // A few frames apart end the first contact, so stepping back in is a new one.
  RunFrames(3);
  boy_->transform()->SetPosition({2.0f, 0, 2.0f});
  RunFrames(3);
  EXPECT_EQ(Count(Take(), "BouthDeathLock[]"), 0);
}

}  // namespace

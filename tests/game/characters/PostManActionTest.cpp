// The postman on the "PostMan" fixture level: he waits at (3, 0, 1.5) with his hint anchor above
// him, the posted letter belongs at the mailbox at (10.08, 1.22, 1.5), and a post ("BitePost") at (-3, 0, 0)
// takes either head.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "game/characters/PostManAction.h"
#include "game/core/GameControl.h"
#include "game/core/LevelSetting.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "tests/game/characters/CharactersFixture.h"

using engine::Vector3;
using Strings = std::vector<std::string>;
using testing_support::Contains;
using testing_support::Count;

namespace {

class PostManActionTest : public testing_support::CharactersTest {
 protected:
  void SetUp() override {
    CharactersTest::SetUp();
    Play("PostMan");
    postman_ = Obj("PostMan")->GetComponent<PostManAction>();
    ASSERT_NE(postman_, nullptr);
    ASSERT_NE(postman_->anim.get(), nullptr);
  }
  void BitePost(TouchMove* head) {
    Touch(head, Obj("BitePost")->transform()->position() + Vector3{0, 0.5f, 0});
  }
  PostManAction* postman_ = nullptr;
};

TEST_F(PostManActionTest, HeWaitsAfraidWithTheLetterInHand) {
  RunFrames(10);
  EXPECT_EQ(postman_->Dog.get(), Dog());
  EXPECT_TRUE(postman_->anim->GetBool("FearState"));
  EXPECT_TRUE(postman_->anim->GetCurrentAnimatorStateInfo(0).IsName("Fear"));
  EXPECT_FALSE(postman_->OutLetter->activeSelf());
  EXPECT_TRUE(postman_->HandleLetter->activeSelf());
  // His hint hangs on the anchor; it went out when he started.
  engine::SceneManager::LoadScene("PostMan");
  RunFrames(2);
  EXPECT_TRUE(Contains(Take(), "otherHintBroadcast[\"PostManHint\",\"UI/Sprites/BitIt\"]"));
}

TEST_F(PostManActionTest, TheDogBarksEveryHalfSecondUntilItsFirstLockAndTheCatChangesNothing) {
  Take();
  RunFrames(120);
  EXPECT_EQ(Count(Take(), "audio: Audio/Woof"), 4);
  // The cat bites the post: he is still afraid and the dog barks on.
  BitePost(Cat());
  EXPECT_FALSE(postman_->walkState);
  RunFrames(117);
  EXPECT_EQ(Count(Take(), "audio: Audio/Woof"), 4);
  EXPECT_TRUE(postman_->anim->GetBool("FearState"));
  Cat()->UnlockHead();
  Touch(Cat(), {0.95f, 0.45f, -3});

  // The dog bites: quiet for good, and he sets off for the mailbox, looking at it.
  BitePost(Dog());
  Strings lines = Take();
  EXPECT_TRUE(Contains(lines, "otherHideHint[\"PostManHint\"]"));
  EXPECT_TRUE(Contains(lines, "camera: Cameras/CM_LookForward"));
  EXPECT_TRUE(postman_->stopShout);
  EXPECT_FALSE(postman_->anim->GetBool("FearState"));
  EXPECT_GT(Vector3::Dot(postman_->transform()->forward(), Vector3::right()), 0.999f);
  Dog()->UnlockHead();
  RunFrames(180);
  EXPECT_EQ(Count(Take(), "audio: Audio/Woof"), 0);
}

TEST_F(PostManActionTest, WithinFiveUnitsOfTheMailboxHePostsTheLetterOnce) {
  // The level wants one more goal, so play goes on after the letter.
  GameControl::Instance()->levelSetting->WinConditionsNum = 2;
  BitePost(Dog());
  Take();
  // The letter hangs 1.22 high at the box: he stops once 4.85 units short of it along the ground,
  // after about 0.45 s at 5 units per second.
  RunFrames(20);
  EXPECT_TRUE(postman_->walkState);
  EXPECT_TRUE(postman_->anim->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
  RunFrames(8);
  EXPECT_FALSE(postman_->walkState);
  const float left =
      Vector3::Distance(postman_->transform()->position(), postman_->OutLetter->transform()->position());
  EXPECT_LT(left, 5.0f);
  EXPECT_GT(left, 4.9f);
  EXPECT_TRUE(postman_->posted());
  // The letter state has one clip: one second, then the letter is in the box.
  RunFrames(55);
  EXPECT_TRUE(postman_->HandleLetter->activeSelf());
  RunFrames(10);
  EXPECT_FALSE(postman_->HandleLetter->activeSelf());
  EXPECT_TRUE(postman_->OutLetter->activeSelf());
  EXPECT_EQ(Count(Take(), "GetWinCondition[]"), 1);

  // The dog bites again: he turns to the box once more but posts nothing more.
  Dog()->UnlockHead();
  Touch(Dog(), {-0.95f, 0.45f, -3}, 40);
  BitePost(Dog());
  RunFrames(150);
  EXPECT_EQ(Count(Take(), "GetWinCondition[]"), 0);
}

}  // namespace

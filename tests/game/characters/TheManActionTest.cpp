// The man coming home on the "TheMan" fixture level: he stands at (3.6, 0, 0.5) with his sofa seat
// at (3.6, 0.25, 3); his sweater ("Clothes") lies at x 2, his slippers ("Shoes") at x 5.2, a
// "Letter" at x -3.2 and a bone at x -5.5, all objects a pet carries.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/characters/TheManAction.h"
#include "game/pets/SimapleLock.h"
#include "tests/game/characters/CharactersFixture.h"

using engine::Vector3;
using Strings = std::vector<std::string>;
using testing_support::Contains;
using testing_support::Count;

namespace {

class TheManActionTest : public testing_support::CharactersTest {
 protected:
  void SetUp() override {
    CharactersTest::SetUp();
    Play("TheMan");
    man_ = Obj("TheMan")->GetComponent<TheManAction>();
    ASSERT_NE(man_, nullptr);
    ASSERT_NE(man_->anim.get(), nullptr);
    Take();
  }
  // `head` picks `what` up and brings it to the man; then waits out the lock cooldown away from him.
  void Bring(const std::string& what, TouchMove* head = nullptr) {
    head = head ? head : Cat();
    Touch(head, Obj(what)->transform()->position() + Vector3{0, 0.3f, 0});
    ASSERT_TRUE(head->IsLocked()) << what;
    Touch(head, Vector3{3.6f, 0.45f, 0.5f});
    Touch(head, Vector3{0, 0.45f, -3}, 40);
  }
  bool Shown(const char* part) const {
    return man_->transform()->Find(std::string("Model/") + part)->gameObject()->activeSelf();
  }

  TheManAction* man_ = nullptr;
};

TEST_F(TheManActionTest, HeComesHomeInWorkClothesWithoutHisPaper) {
  EXPECT_TRUE(Shown("Body/WorkClothes"));
  EXPECT_FALSE(Shown("Body/HomeClothes"));
  EXPECT_TRUE(Shown("WorkShoes"));
  EXPECT_FALSE(Shown("HomeShoes"));
  EXPECT_FALSE(Shown("NewsPaper"));
}

TEST_F(TheManActionTest, DressedInBothHeSitsDownOnceAndReportsOnce) {
  // Anything carried is taken; only the named things change his outfit.
  engine::GameObject* bone = Obj("Bone");
  Bring("Bone");
  EXPECT_FALSE(bone->activeSelf());
  EXPECT_FALSE(Cat()->IsLocked());
  Bring("Shoes");
  EXPECT_TRUE(Shown("HomeShoes"));
  EXPECT_FALSE(Shown("WorkShoes"));
  EXPECT_TRUE(Shown("Body/WorkClothes")) << "still in his suit";
  RunFrames(120);
  EXPECT_EQ(Count(Take(), "GetWinCondition[]"), 0) << "slippers alone are not enough";
  EXPECT_FALSE(man_->seated());

  engine::GameObject* clothes = Obj("Clothes");
  Touch(Cat(), clothes->transform()->position() + Vector3{0, 0.3f, 0});
  Touch(Cat(), Vector3{3.6f, 0.45f, 0.5f}, 2);
  EXPECT_TRUE(Shown("Body/HomeClothes"));
  EXPECT_FALSE(Shown("Body/WorkClothes"));
  EXPECT_TRUE(man_->seated());
  EXPECT_TRUE(Contains(Take(), "camera: Cameras/CM_LookForward"));
  RunFrames(12);
  EXPECT_TRUE(man_->anim->GetCurrentAnimatorStateInfo(0).IsName("Sit"));
  EXPECT_TRUE(Shown("NewsPaper"));
  EXPECT_LT(Vector3::Distance(man_->transform()->position(), Obj("SofaSeat")->transform()->position()),
            1e-4f);
  RunFrames(70);
  EXPECT_EQ(Count(Take(), "GetWinCondition[]"), 0) << "1.5 s on the sofa first";
  RunFrames(20);
  EXPECT_EQ(Count(Take(), "GetWinCondition[]"), 1);

  // A further delivery neither sits him down again nor reports again.
  Touch(Cat(), Vector3{0, 0.45f, -3}, 40);
  clothes->transform()->SetParent(nullptr);
  clothes->SetActive(true);
  clothes->GetComponent<SimapleLock>()->curHead = nullptr;
  clothes->transform()->SetPosition({-2, 0, -3});
  Touch(Cat(), Vector3{-2, 0.45f, -3});
  Touch(Cat(), man_->transform()->position() + Vector3{0, 0.45f, 0});
  RunFrames(150);
  EXPECT_EQ(Count(Take(), "GetWinCondition[]"), 0);
}

TEST_F(TheManActionTest, TheLetterWinsAtOnceAndOnlyOnce) {
  engine::GameObject* letter = Obj("Letter");
  Touch(Cat(), letter->transform()->position() + Vector3{0, 0.3f, 0});
  ASSERT_TRUE(Cat()->IsLocked());
  Touch(Cat(), Vector3{3.6f, 0.45f, 0.5f}, 1);
  Strings lines = Take();
  EXPECT_EQ(Count(lines, "GetWinCondition[]"), 1);
  EXPECT_FALSE(letter->activeSelf());
  EXPECT_TRUE(Shown("NewsPaper"));
  EXPECT_FALSE(man_->seated()) << "still in his work clothes";

  // The letter walks in again: nothing more.
  letter->SetActive(true);
  RunFrames(3);
  Touch(Cat(), Vector3{0, 0.45f, -3}, 5);
  Touch(Cat(), Vector3{3.6f, 0.45f, 0.5f});
  EXPECT_EQ(Count(Take(), "GetWinCondition[]"), 0);
}

}  // namespace

// The crow on the "Crow" fixture level, standing at (3.2, 0, 0.5) with a scare radius of 1.3.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/characters/CrowAction.h"
#include "tests/game/characters/CharactersFixture.h"

using engine::Vector3;
using Strings = std::vector<std::string>;
using testing_support::Contains;
using testing_support::Count;

namespace {

class CrowActionTest : public testing_support::CharactersTest {
 protected:
  void SetUp() override {
    CharactersTest::SetUp();
    Play("Crow");
    crow_ = Obj("Crow")->GetComponent<CrowAction>();
    ASSERT_NE(crow_, nullptr);
    ASSERT_NE(crow_->anim.get(), nullptr);
    Take();
  }
  CrowAction* crow_ = nullptr;
};

TEST_F(CrowActionTest, TheFirstHeadScaresItOffAwayAndUpAndItFliesOn) {
  RunFrames(60);
  const Vector3 perch = crow_->transform()->position();
  EXPECT_EQ(perch, (Vector3{3.2f, 0, 0.5f})) << "it waits for a pet";
  EXPECT_TRUE(crow_->anim->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

  const Vector3 cat{2.2f, 0.45f, 0.5f};
  Touch(Cat(), cat, 1);
  Strings lines = Take();
  EXPECT_EQ(Count(lines, "GetWinCondition[]"), 1);
  EXPECT_TRUE(Contains(lines, "audio: Audio/Caw"));
  EXPECT_TRUE(crow_->haveFly);
  // Away from the cat and up (the cat has moved a little by the time the crow sees it).
  const Vector3 away = (perch + Vector3{0, 3, 0} - cat).normalized();
  EXPECT_GT(Vector3::Dot(crow_->transform()->forward(), away), 0.98f);
  EXPECT_GT(crow_->transform()->forward().x, 0.2f);
  EXPECT_GT(crow_->transform()->forward().y, 0.8f);

  RunFrames(10);
  EXPECT_TRUE(crow_->anim->GetCurrentAnimatorStateInfo(0).IsName("Fly"));
  // 15 units per second along its heading, without end.
  const Vector3 before = crow_->transform()->position();
  RunFrames(60);
  const Vector3 step = crow_->transform()->position() - before;
  EXPECT_NEAR(step.magnitude(), 15.0f, 0.05f);
  EXPECT_GT(Vector3::Dot(step.normalized(), crow_->transform()->forward()), 0.9999f);
}

TEST_F(CrowActionTest, ASecondHeadDoesNothing) {
  Touch(Cat(), {2.2f, 0.45f, 0.5f}, 1);
  const Vector3 heading = crow_->transform()->forward();
  Take();
  // The dog reaches where the crow now is: no second report, no new heading.
  Touch(Dog(), crow_->transform()->position(), 1);
  EXPECT_EQ(Count(Take(), "GetWinCondition[]"), 0);
  EXPECT_GT(Vector3::Dot(crow_->transform()->forward(), heading), 0.9999f);
}

}  // namespace

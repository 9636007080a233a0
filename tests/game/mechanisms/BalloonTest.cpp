// The balloon on the "Lv 1" fixture level: the balloon's string ends at (2.1, 15, 0), a post for the
// other head stands at (-2.1, 14.5, 0) and the goal hoop floats at (8, 21.1, 0).
#include <gtest/gtest.h>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/fx/Mesh.h"
#include "engine/fx/SkinnedMeshRenderer.h"
#include "engine/io/Resources.h"
#include "engine/io/SceneFile.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Sprite.h"
#include "game/core/CameraControl.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/mechanisms/Balloon.h"
#include "game/mechanisms/SimapleMove.h"
#include "tests/game/mechanisms/MechanismsFixture.h"

using engine::RigidbodyConstraints;
using engine::Vector3;
using Strings = std::vector<std::string>;
using testing_support::Contains;
using testing_support::Count;

namespace {

class BalloonTest : public testing_support::MechanismsTest {
 protected:
  void SetUp() override {
    MechanismsTest::SetUp();
    Play("Lv 1");
    balloon_ = Obj("Balloon")->GetComponent<Balloon>();
    ASSERT_NE(balloon_, nullptr);
    ASSERT_NE(balloon_->meshRenderer.get(), nullptr);
    ASSERT_NE(balloon_->_hingeJoint.get(), nullptr);
    start_ = balloon_->transform()->position();
  }
  Vector3 StringEnd() const { return Obj("Balloon/StringEnd")->transform()->position(); }
  void BiteBalloon(TouchMove* head) { Touch(head, StringEnd()); }
  void BitePost(TouchMove* head) { Touch(head, Obj("Post")->transform()->position() + Vector3{0, 0.5f, 0}); }
  float Fill() const { return balloon_->meshRenderer->GetBlendShapeWeight(0); }
  float SkinScale() const { return balloon_->meshRenderer->transform()->localScale().x; }
  // Both heads held: the cat on the balloon, the dog on the post; then the 3 s of inflation.
  void LiftOff() {
    BiteBalloon(Cat());
    BitePost(Dog());
    RunFrames(185);
  }

  Balloon* balloon_ = nullptr;
  Vector3 start_;
};

TEST_F(BalloonTest, PlayStartsWithTheBalloonHintOverTheCat) {
  // Play() tapped: the hint went out with "GameStart".
  EXPECT_EQ(balloon_->selfHintSprite->resourcePath(), "UI/Sprites/BalloonHint");
  engine::SceneManager::LoadScene("Lv 1");
  RunFrames(2);
  Take();
  Messenger::Broadcast(StringMgr::GameStart);
  EXPECT_TRUE(Contains(Take(), "HintBroadcast[\"Cat\",\"UI/Sprites/BalloonHint\"]"));
}

TEST_F(BalloonTest, ABiteHoldsTheHeadOnTheStringAndTellsTheOtherPetWhatToBite) {
  Take();
  BiteBalloon(Cat());
  EXPECT_EQ(Take(), (Strings{"LockHead[\"Balloon\",\"catNdog/Cat\"]", "audio: Audio/Bite",
                             "ShowBitIt[\"Balloon\",\"catNdog/Cat\"]",
                             "HintBroadcast[\"Dog\",\"UI/Sprites/BitIt\"]"}));
  EXPECT_EQ(balloon_->curHead.get(), Cat());
  EXPECT_TRUE(Cat()->IsLocked());
  EXPECT_EQ(Cat()->rigi->constraints(), RigidbodyConstraints::None) << "free to swing";
  EXPECT_EQ(balloon_->_hingeJoint->connectedBody(), Cat()->rigi.get());

  // The dog on the same string is ignored; the cat keeps it.
  BiteBalloon(Dog());
  EXPECT_FALSE(Dog()->IsLocked());
  EXPECT_EQ(balloon_->curHead.get(), Cat());
  EXPECT_EQ(balloon_->_hingeJoint->connectedBody(), Cat()->rigi.get());

  // One head alone inflates nothing.
  RunFrames(240);
  EXPECT_EQ(Fill(), 0.0f);
  EXPECT_EQ(balloon_->transform()->position(), start_);
  EXPECT_EQ(balloon_->GetComponent<SimapleMove>(), nullptr);
}

TEST_F(BalloonTest, LettingGoFreesTheString) {
  BiteBalloon(Cat());
  Take();
  Cat()->UnlockHead();
  EXPECT_TRUE(Contains(Take(), "HeadUnlock[\"Balloon\"]"));
  EXPECT_EQ(balloon_->curHead.get(), nullptr);
  EXPECT_EQ(balloon_->_hingeJoint->connectedBody(), nullptr);
}

TEST_F(BalloonTest, BothHeadsHeldInflateForThreeSecondsThenLiftOff) {
  BiteBalloon(Cat());
  Take();
  BitePost(Dog());
  Strings held = Take();
  ASSERT_TRUE(Contains(held, "BouthDeathLock[]"));
  EXPECT_TRUE(Contains(held, "audio: Audio/FillBalloon"));

  RunFrames(87);  // half way
  EXPECT_GT(Fill(), 40.0f);
  EXPECT_LT(Fill(), 95.0f);
  EXPECT_GT(SkinScale(), 1.0f);
  EXPECT_LT(SkinScale(), 1.5f);
  EXPECT_GT(balloon_->transform()->position().y, start_.y);
  EXPECT_LT(balloon_->transform()->position().y, Balloon::targetHeight);
  EXPECT_EQ(balloon_->GetComponent<SimapleMove>(), nullptr);
  EXPECT_EQ(CameraControl::Instance()->GetCurCamera(), CameraType::CM_LookForward);

  RunFrames(92);  // 3 s after both heads were held
  Strings lift = Take();
  EXPECT_EQ(Fill(), 100.0f);
  EXPECT_FLOAT_EQ(SkinScale(), 1.5f);
  EXPECT_FLOAT_EQ(balloon_->transform()->position().y, Balloon::targetHeight);
  EXPECT_EQ(balloon_->transform()->rotation(), engine::Quaternion::identity());
  EXPECT_EQ(balloon_->lastCMtype, CameraType::CM_LookForward);
  EXPECT_EQ(CameraControl::Instance()->GetCurCamera(), CameraType::CM_Bowling);
  EXPECT_TRUE(Cat()->InAir);
  EXPECT_TRUE(Dog()->InAir);
  EXPECT_FALSE(Dog()->IsLocked()) << "the other pet lets go of the post";
  EXPECT_EQ(balloon_->_hingeJoint->axis(), Vector3::zero());
  auto* steering = balloon_->GetComponent<SimapleMove>();
  ASSERT_NE(steering, nullptr);
  EXPECT_FLOAT_EQ(steering->ForceRate(), 0.6f);
  EXPECT_EQ(steering->controlType, CatOrDog::Cat);
  EXPECT_EQ(steering->moveWay, SimapleMoveType::None);
  EXPECT_FALSE(steering->FollowRotation);
  EXPECT_FALSE(balloon_->rigi->isKinematic());
  EXPECT_EQ(balloon_->rigi->constraints(),
            RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
  const Strings order = {"HeadUnlock[\"Post\"]", "ShowControlImage[\"Cat\"]"};
  Strings bus;
  for (auto& l : lift)
    if (l.find('[') != std::string::npos) bus.push_back(l);
  EXPECT_EQ(bus, order);
  // The pets hang under the balloon and keep their height with it.
  RunFrames(60);
  EXPECT_FLOAT_EQ(balloon_->transform()->position().y, Balloon::targetHeight);
  EXPECT_GT(Cat()->transform()->position().y, 17.5f);
  EXPECT_GT(Dog()->transform()->position().y, 15.2f) << "off the ground";
  EXPECT_EQ(problems_, Strings{});
}

TEST_F(BalloonTest, InflationWaitsForAHeadAndHappensOnce) {
  // "BouthDeathLock" with nobody on the string: nothing to carry, so the balloon stays flat.
  Take();
  Messenger::Broadcast(StringMgr::BouthDeathLock);
  RunFrames(200);
  EXPECT_EQ(Fill(), 0.0f);
  EXPECT_EQ(balloon_->transform()->position(), start_);
  EXPECT_EQ(balloon_->GetComponent<SimapleMove>(), nullptr);
  EXPECT_FALSE(Contains(Take(), "audio: Audio/FillBalloon"));

  // Bitten later it still inflates, once, however often the event comes.
  LiftOff();
  Messenger::Broadcast(StringMgr::BouthDeathLock);
  RunFrames(200);
  EXPECT_EQ(balloon_->gameObject()->GetComponents<SimapleMove>().size(), 1u);
  EXPECT_EQ(Count(Take(), "audio: Audio/FillBalloon"), 1);
}

TEST_F(BalloonTest, AHeadLostWhileInflatingLeavesTheBalloonWhereItIs) {
  BiteBalloon(Cat());
  BitePost(Dog());
  RunFrames(60);
  Cat()->UnlockHead();
  RunFrames(150);
  EXPECT_EQ(balloon_->GetComponent<SimapleMove>(), nullptr);
  EXPECT_TRUE(balloon_->rigi->isKinematic());
  EXPECT_FALSE(Cat()->InAir);
  EXPECT_EQ(CameraControl::Instance()->GetCurCamera(), CameraType::CM_LookForward);
  EXPECT_EQ(problems_, Strings{"Balloon: Balloon lost its head while inflating; it stays"});
}

TEST_F(BalloonTest, AtTheGoalThePetsLetGoTheCameraBlinksAndTheBalloonFliesAway) {
  LiftOff();
  Take();
  balloon_->transform()->SetPosition({8, Balloon::targetHeight, 0});
  RunFrames(2);
  Strings arrived = Take();
  Strings bus, cams;
  for (auto& l : arrived) {
    if (l.starts_with("camera: "))
      cams.push_back(l);
    else if (l.find('[') != std::string::npos)
      bus.push_back(l);
  }
  EXPECT_EQ(bus, (Strings{"HeadUnlock[\"Balloon\"]", "GetWinCondition[]", "GameWin[]"}));
  // No camera for one frame, then the one from before the lift-off.
  EXPECT_EQ(cams, (Strings{"camera: None", "camera: Cameras/CM_LookForward"}));
  EXPECT_EQ(CameraControl::Instance()->GetCurCamera(), CameraType::CM_LookForward);
  EXPECT_FALSE(Cat()->InAir);
  EXPECT_FALSE(Dog()->InAir);
  EXPECT_FALSE(Cat()->IsLocked());
  EXPECT_FALSE(balloon_->GetComponent<SimapleMove>()->enabled());
  EXPECT_TRUE(balloon_->rigi->isKinematic());
  EXPECT_EQ(problems_, Strings{});

  RunFrames(125);
  EXPECT_FLOAT_EQ(balloon_->transform()->position().y, 3 * Balloon::targetHeight);
  EXPECT_LT(Cat()->transform()->position().y, 15.5f) << "the pets dropped to the field";
  // The goal has fired: flying through it again counts nothing.
  balloon_->transform()->SetPosition({8, Balloon::targetHeight, 0});
  RunFrames(3);
  EXPECT_EQ(Count(Take(), "GetWinCondition[]"), 0);
}

}  // namespace

namespace {

using Templates = testing_support::MechanismsTest;

// Every mechanism template drops into a level without a word (a typo would leave a piece out),
// and the balloon's skin blows up from a limp bag into a round balloon.
TEST_F(Templates, EveryMechanismTemplateLoadsAndTheBalloonSkinInflates) {
  engine::SceneManager::LoadScene("Drag");
  RunFrames(2);
  problems_.clear();
  for (const char* name :
       {"Balloon", "BalloonSimapleUp", "BrokenBalloon", "Thorn", "BalloonGoal", "DragCrate"})
    EXPECT_NE(engine::InstantiateTemplate(std::string("Mechanisms/") + name, Vector3{40, 0, 40},
                                          engine::Quaternion::identity()),
              nullptr)
        << name;
  RunFrames(2);
  // The rising balloon is carried by whatever the level hangs on its hinge; alone it says so.
  EXPECT_EQ(problems_,
            Strings{"BalloonSimapleUp(Clone): BalloonSimapleUp carries nothing on its hinge; obstacles "
                    "are probed from the balloon"});

  auto mesh = engine::Resources::Load<engine::Mesh>("Meshes/Balloon");
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->GetBlendShapeIndex("Inflate"), 0) << "the balloon inflates through blend shape 0";
  float flatTop = 0, fullTop = 0, fullWidth = 0;
  for (std::size_t i = 0; i < mesh->vertices.size(); ++i) {
    const Vector3 flat = mesh->vertices[i], full = flat + mesh->blendShapes[0].deltaVertices[i];
    flatTop = std::max(flatTop, flat.y);
    fullTop = std::max(fullTop, full.y);
    fullWidth = std::max(fullWidth, std::abs(full.x));
  }
  EXPECT_LT(flatTop, 0.7f);
  EXPECT_GT(fullTop, 1.2f);
  EXPECT_GT(fullWidth, 0.55f);
  EXPECT_EQ(mesh->subMeshCount(), 2) << "the skin and its shine";
}

}  // namespace

/*
 * Checks that the animator runs its controller frame by frame: parameters select transitions,
 * blends run their length, and poses move the object and its parts. The first fixture puts an
 * Animator and a Driver on one object, so that a case can act in Update and read the result in
 * LateUpdate of the same frame. The second builds a body with two legs and looks at the transforms
 * themselves. Expected frame counts follow from steps of 1/60 s: a 0.1 s blend takes 6 frames, a 1
 * s state 60.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/io/FieldTable.h"
#include "engine/io/Resources.h"
#include "tests/engine/anim/AnimTestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using anim_test::Driver;

namespace {

// Each test starts with the pet controller in Idle, its default state, and no parameter touched.
class AnimatorTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterAnimComponents();
    go = GameObject::Create("Cat");
    animator = go->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(anim_test::Parse(anim_test::kPetController));
    driver = go->AddComponent<Driver>();
  }

  // Runs frames until `done` holds (at most `limit`); returns the frames run.
  int RunUntil(const std::function<bool()>& done, int limit = 600) {
    // A frame runs before the first check, so a condition that already holds at the call still
    // costs one frame. Reaching the limit marks the test failed but does not stop it; the caller
    // goes on with `limit` as the count.
    for (int i = 1; i <= limit; ++i) {
      RunFrames(1);
      if (done()) return i;
    }
    ADD_FAILURE() << "condition not reached in " << limit << " frames";
    return limit;
  }
  std::string Current() { return animator->GetCurrentAnimatorStateInfo(0).name; }

  GameObject* go = nullptr;
  Animator* animator = nullptr;
  Driver* driver = nullptr;
};

// What LateUpdate saw. Outside a transition there is no next state, so the expected name is empty
// and the length and clip count are 0.
struct Reading {
  bool inTransition;
  std::string current;
  std::string next;
  float nextLength;
  std::size_t nextClips;
};

// `update` is called in every frame with a count that starts at 1; `expected` describes the last
// of the `frames` frames.
struct TransitionCase {
  const char* name;
  std::function<void(Animator&, int frame)> update;
  int frames;
  Reading expected;
};

// GoogleTest finds this by argument lookup and prints the case's name; otherwise it would dump the
// struct's bytes.
void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one AnimatorTest already has.
class AnimatorTransitions : public AnimatorTest, public ::testing::WithParamInterface<TransitionCase> {};

// The reading is taken in LateUpdate: whatever Update asked for has been acted on by then.
TEST_P(AnimatorTransitions, NextStateInfo) {
  // Both callbacks capture locals by reference, so they must not be called after this body
  // returns; RunFrames is the only thing here that drives them. `got` is overwritten each frame
  // and ends up holding the last one.
  const TransitionCase& c = GetParam();
  Reading got{};
  driver->onUpdate = [&](int frame) { c.update(*animator, frame); };
  driver->onLateUpdate = [&](int) {
    got.inTransition = animator->IsInTransition(0);
    got.current = animator->GetCurrentAnimatorStateInfo(0).name;
    AnimatorStateInfo next = animator->GetNextAnimatorStateInfo(0);
    got.next = next.name;
    got.nextLength = next.length;
    got.nextClips = animator->GetNextAnimatorClipInfo(0).size();
  };
  RunFrames(c.frames);
  EXPECT_EQ(got.inTransition, c.expected.inTransition);
  EXPECT_EQ(got.current, c.expected.current);
  EXPECT_EQ(got.next, c.expected.next);
  EXPECT_FLOAT_EQ(got.nextLength, c.expected.nextLength);
  EXPECT_EQ(got.nextClips, c.expected.nextClips);
  // After the frame has ended the animator reads the same.
  EXPECT_EQ(animator->IsInTransition(0), c.expected.inTransition);
  EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).name, c.expected.next);
}

// Limits an action to the first frame; repeated every frame, SetTrigger would arm the trigger
// again after its use.
auto OnFrame1(std::function<void(Animator&)> f) {
  return [f](Animator& a, int frame) {
    if (frame == 1) f(a);
  };
}

// The Bite cases follow one timeline. The trigger starts a 0.1 s blend in frame 1, which is over
// by frame 9. Bite's 0.5 s already run during that blend, so its exit comes about 30 frames after
// the start and frame 36 lies inside the 0.2 s blend back. That takes 12 frames more, so frame 50
// is plain Idle again. Idle to Jump has no duration, which is why the Speed case shows Jump as
// current in the very frame the value is set.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorTransitions,
    ::testing::Values(TransitionCase{"TriggerStartsTransitionTheSameFrame",
                                     OnFrame1([](Animator& a) { a.SetTrigger("Bite"); }),
                                     1,
                                     {true, "Idle", "Bite", 0.5f, 2}},
                      TransitionCase{"TriggerTransitionEnds",
                                     OnFrame1([](Animator& a) { a.SetTrigger("Bite"); }),
                                     9,
                                     {false, "Bite", "", 0.0f, 0}},
                      TransitionCase{"ExitTimeLeadsBack",
                                     OnFrame1([](Animator& a) { a.SetTrigger("Bite"); }),
                                     36,
                                     {true, "Bite", "Idle", 1.0f, 1}},
                      TransitionCase{"BackInIdle",
                                     OnFrame1([](Animator& a) { a.SetTrigger("Bite"); }),
                                     50,
                                     {false, "Idle", "", 0.0f, 0}},
                      TransitionCase{"BoolFromAnyState",
                                     OnFrame1([](Animator& a) { a.SetBool("Happy", true); }),
                                     1,
                                     {true, "Idle", "Happy", 2.0f, 3}},
                      TransitionCase{"FloatOverThresholdIsInstant",
                                     OnFrame1([](Animator& a) { a.SetFloat("Speed", 0.8f); }),
                                     1,
                                     {false, "Jump", "", 0.0f, 0}},
                      TransitionCase{"FloatUnderThreshold",
                                     OnFrame1([](Animator& a) { a.SetFloat("Speed", 0.4f); }),
                                     2,
                                     {false, "Idle", "", 0.0f, 0}},
                      TransitionCase{"IntEquals",
                                     OnFrame1([](Animator& a) { a.SetInteger("Mood", 2); }),
                                     1,
                                     {true, "Idle", "Sulk", 1.5f, 0}},
                      TransitionCase{"TriggerResetBeforeTheAnimatorRuns",
                                     OnFrame1([](Animator& a) {
                                       // Both calls come in one Update, before the animator
                                       // evaluates its transitions, so the trigger is never seen
                                       // set.
                                       a.SetTrigger("Bite");
                                       a.ResetTrigger("Bite");
                                     }),
                                     2,
                                     {false, "Idle", "", 0.0f, 0}},
                      TransitionCase{
                          "TriggerByHash",
                          OnFrame1([](Animator& a) { a.SetTrigger(Animator::StringToHash("Bite")); }),
                          1,
                          {true, "Idle", "Bite", 0.5f, 2}},
                      TransitionCase{"PlayJumpsWithoutTransition",
                                     OnFrame1([](Animator& a) { a.Play("Sulk"); }),
                                     1,
                                     {false, "Sulk", "", 0.0f, 0}},
                      TransitionCase{"PlayEndsARunningTransition",
                                     [](Animator& a, int frame) {
                                       if (frame == 1) a.SetTrigger("Bite");
                                       // Frame 3 is still inside the 6-frame blend to Bite, so
                                       // Play has a running transition to cut short.
                                       if (frame == 3) a.Play("Jump");
                                     },
                                     3,
                                     {false, "Jump", "", 0.0f, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, TriggerSetDuringATransitionWaitsAndFiresAfterIt) {
  // The first trigger is used up when the blend starts in frame 1; two frames later the 6-frame
  // blend is still running, and the second SetTrigger arms the trigger anew.
  animator->SetTrigger("Bite");
  RunFrames(2);
  ASSERT_TRUE(animator->IsInTransition(0));
  animator->SetTrigger("Bite");  // Idle -> Bite is running: this one is kept for later
  // Idle is still the current state while the blend to Bite runs, so the name alone would match at
  // once. Asking for no transition as well makes this wait for the whole round through Bite and
  // back.
  RunUntil([&] { return Current() == "Idle" && !animator->IsInTransition(0); });
  RunFrames(1);
  EXPECT_TRUE(animator->IsInTransition(0));
  EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).name, "Bite");
}

TEST_F(AnimatorTest, UsedTriggerIsConsumed) {
  animator->SetTrigger("Bite");
  RunUntil([&] { return Current() == "Idle" && !animator->IsInTransition(0); });
  // A second in Idle is ample for a trigger that was still set to start another bite.
  RunFrames(60);
  EXPECT_EQ(Current(), "Idle");
  EXPECT_FALSE(animator->IsInTransition(0));
}

TEST_F(AnimatorTest, AnyStateTransitionDoesNotRestartItsOwnTarget) {
  // Happy stays true, so the condition of the any-state transition holds in every frame;
  // canTransitionToSelf being false is what keeps it from firing again.
  animator->SetBool("Happy", true);
  RunFrames(60);
  AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Happy"));
  EXPECT_FALSE(animator->IsInTransition(0));
  // 0.75 s in Happy (2 s long) at least; a restart every frame would keep it near 0.
  EXPECT_GT(info.normalizedTime, 0.35f);
}

// A looping state offers an exit time once per loop; a condition met after it waits for the next.
TEST_F(AnimatorTest, LoopingExitTimeWaitsForTheNextLoop) {
  // The transition needs both the trigger and the exit time, and it has no duration, so Jump
  // becomes current in the frame that passes the exit. 0.51 s is 30.6 frames, hence frame 31.
  animator->SetRuntimeAnimatorController(anim_test::Parse(R"({
    "parameters": [{"name": "Go", "type": "Trigger"}],
    "states": [{"name": "Idle", "length": 1.0, "loop": true}, {"name": "Jump", "length": 0.4}],
    "transitions": [{"from": "Idle", "to": "Jump", "exitTime": 0.51, "conditions": [{"parameter": "Go", "mode": "If"}]}]})"));
  animator->SetTrigger("Go");
  int frames = RunUntil([&] { return Current() == "Jump"; });
  EXPECT_EQ(frames, 31);  // 0.51 is reached in the 31st frame of 1/60 s

  // Restarts Idle at time 0. The next exit after 0.7 is at 1.51 loops, or 90.6 frames, so it falls
  // in frame 91; 42 have already run, which leaves 49.
  animator->Play("Idle", 0, 0.0f);
  RunFrames(42);  // 0.7 of a loop: past this loop's exit
  animator->SetTrigger("Go");
  frames = RunUntil([&] { return Current() == "Jump"; });
  EXPECT_EQ(frames, 49);  // waits for 1.51
}

TEST_F(AnimatorTest, StateInfoReportsTimeTagAndClips) {
  // 30 frames are 0.5 s, half of Idle's 1 s length; normalizedTime counts in lengths of the state,
  // not in seconds.
  RunFrames(30);
  AnimatorStateInfo idle = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_NEAR(idle.normalizedTime, 0.5f, 1e-4f);
  EXPECT_TRUE(idle.loop);
  EXPECT_EQ(idle.shortNameHash, Animator::StringToHash("Idle"));
  EXPECT_EQ(animator->GetNextAnimatorClipInfo(0).size(), 0u);

  // Play takes effect at once: the clips and the tag are read without running a frame in between.
  // The weights of Bite's two clips share a total of 1.
  animator->Play("Bite");
  auto clips = animator->GetCurrentAnimatorClipInfo(0);
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_FLOAT_EQ(clips[0].weight + clips[1].weight, 1.0f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsTag("Eating"));
  EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0).IsTag("Idle"));
}

TEST_F(AnimatorTest, RegisteringTwiceStillAdvancesOncePerFrame) {
  // SetUp has registered the components already. If the second registration added another update,
  // 15 frames would give 0.5 instead of 0.25.
  RegisterAnimComponents();
  RunFrames(15);
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-4f);
}

TEST_F(AnimatorTest, DisablingReturnsToTheDefaultStateUnlessKept) {
  // Play and SetBool are both needed: the state and the parameter are reset separately and each is
  // checked after reactivation.
  animator->Play("Happy");
  animator->SetBool("Happy", true);
  go->SetActive(false);
  RunFrames(10);  // inactive: nothing advances
  go->SetActive(true);
  EXPECT_EQ(Current(), "Idle");
  EXPECT_FALSE(animator->GetBool("Happy"));

  // With the flag set, the state and the bool both survive. This half switches the component
  // itself off and on, where the first half deactivated its whole object.
  animator->keepAnimatorStateOnDisable = true;
  animator->Play("Happy");
  animator->SetBool("Happy", true);
  animator->SetEnabled(false);
  animator->SetEnabled(true);
  EXPECT_EQ(Current(), "Happy");
  EXPECT_TRUE(animator->GetBool("Happy"));
}

TEST_F(AnimatorTest, BadCallsWarnOnceAndChangeNothing) {
  std::vector<std::string> warnings;
  // The sink writes to a local vector, so it has to be removed before the test returns.
  auto sink = Debug::AddSink([&](LogLevel l, std::string_view t) {
    if (l == LogLevel::Warning) warnings.emplace_back(t);
  });
  animator->SetTrigger("Nope");
  animator->SetTrigger("Nope");
  animator->SetFloat("Bite", 1.0f);  // a trigger, not a float
  animator->Play("Nowhere");
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(3).name.empty());
  RunFrames(2);
  Debug::RemoveSink(sink);
  EXPECT_EQ(Current(), "Idle");
  EXPECT_FALSE(animator->IsInTransition(0));
  // Five bad calls but four warnings: the repeated "Nope" is reported only the first time. The
  // rest keep the order of the calls, with the object's name in the first message.
  ASSERT_EQ(warnings.size(), 4u);
  EXPECT_NE(warnings[0].find("'Cat'"), std::string::npos);
  EXPECT_NE(warnings[0].find("'Nope'"), std::string::npos);
  EXPECT_NE(warnings[1].find("not a Float"), std::string::npos);
  EXPECT_NE(warnings[2].find("'Nowhere'"), std::string::npos);
  EXPECT_NE(warnings[3].find("layer index 3"), std::string::npos);
}

TEST_F(AnimatorTest, PoseFollowsTheStateAndBlendsThroughTransitions) {
  // Idle lasts 1 s, so 15 frames bring it to 0.25, where Bob is at its full amplitude of 0.2.
  RunFrames(15);  // a quarter of Idle's bob
  EXPECT_NEAR(animator->EvaluatePose().offset.y, 0.2f, 1e-3f);
  animator->Play("Jump");  // no pose
  EXPECT_NEAR(animator->EvaluatePose().offset.y, 0.0f, 1e-6f);
  // Starting again at the top of the bob gives the blend a clear height to fade from.
  animator->Play("Idle", 0, 0.25f);
  animator->SetBool("Happy", true);
  RunFrames(1);
  ASSERT_TRUE(animator->IsInTransition(0));
  float start = animator->EvaluatePose().offset.y;
  // Eight frames of the 0.25 s blend have run by now, about 0.13 s. Idle's bob has lost weight, so
  // the offset is lower than at the start, while Happy's Tilt already shows in the angle.
  RunFrames(7);  // about halfway through the 0.25 s blend
  AnimatorPoseSample mid = animator->EvaluatePose();
  EXPECT_GT(animator->transitionProgress(), 0.3f);
  EXPECT_LT(mid.offset.y, start);
  EXPECT_NE(mid.tiltDegrees, 0.0f);
}

TEST_F(AnimatorTest, ControllerFieldLoadsThroughResources) {
  // The process id keeps test programs running at the same time out of each other's folder.
  auto root = std::filesystem::temp_directory_path() / ("tethered-anim-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "Resources/Anim");
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before anything loads it.
  std::ofstream(root / "Resources/Anim/Pet.controller.json") << anim_test::kPetController;
  std::string saved = Application::dataPath;
  Application::dataPath = root.string();
  // Unloading here and again at the end keeps resources of one data folder from being served for
  // the other.
  Resources::UnloadAll();

  auto* dog = GameObject::Create("Dog")->AddComponent<Animator>();
  ReadContext ctx("Lv 1.scene.json");
  FieldTable<Animator>::Of().Read(*dog, Json{{"controller", "Anim/Pet"}, {"speed", 2.0}}, ctx);
  ASSERT_TRUE(dog->runtimeAnimatorController());
  // Speed 2 doubles the advance: 15 frames are 0.25 s, which count as 0.5 of Idle's 1 s.
  RunFrames(15);
  EXPECT_NEAR(dog->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);

  WriteContext w;
  Json out = Json::object();
  FieldTable<Animator>::Of().Write(*dog, out, w);
  // The field is written back as the resource path it was read from, not as the controller's
  // contents.
  EXPECT_EQ(out["controller"], "Anim/Pet");

  Resources::UnloadAll();
  Application::dataPath = saved;
  std::filesystem::remove_all(root);
}

}  // namespace

namespace {

// The two legs swing half a cycle apart through `phase`. "Body/Missing" names an object that the
// fixture does not create, and Jump poses the left leg only, so the right one has to fall back to
// rest.
const char* kBoyController = R"({
  "parameters": [{"name": "Walk", "type": "Bool"}, {"name": "Jump", "type": "Trigger"}],
  "states": [
    {"name": "Idle", "length": 1, "loop": true},
    {"name": "Walk", "length": 1, "loop": true, "pose": "Bob", "poseAmplitude": 0.5,
     "parts": [{"part": "Body/LegL", "pose": "Swing", "amplitude": 30},
               {"part": "Body/LegR", "pose": "Swing", "amplitude": 30, "phase": 0.5},
               {"part": "Body/Missing", "pose": "Lean", "amplitude": 10}]},
    {"name": "Jump", "length": 1, "pose": "Hop", "poseAmplitude": 2,
     "parts": [{"part": "Body/LegL", "pose": "Lie", "amplitude": 40}]}],
  "transitions": [
    {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Walk", "mode": "If"}]},
    {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Walk", "mode": "IfNot"}], "duration": 0.5},
    {"from": "*", "to": "Jump", "conditions": [{"parameter": "Jump", "mode": "If"}]}]})";

}  // namespace

// Boy holds the Animator, Body is its child and pose root, and the legs hang below Body; the
// controller's part paths, such as "Body/LegL", start below Boy. Body rests at height 1 and the
// left leg off its parent's origin, so a pose that replaced the rest position instead of adding to
// it would show.
class AnimatorPartPoseTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterAnimComponents();
    boy = GameObject::Create("Boy");
    body = GameObject::Create("Body");
    body->transform()->SetParent(boy->transform(), false);
    body->transform()->SetLocalPosition({0, 1, 0});
    legL = GameObject::Create("LegL");
    legL->transform()->SetParent(body->transform(), false);
    legL->transform()->SetLocalPosition({-0.2f, -0.5f, 0});
    legR = GameObject::Create("LegR");
    legR->transform()->SetParent(body->transform(), false);
    animator = boy->AddComponent<Animator>();
    animator->poseRoot = body->transform();
    animator->SetRuntimeAnimatorController(anim_test::Parse(kBoyController));
  }
  float Pitch(GameObject* g) { return g->transform()->localRotation().eulerAngles().x; }
  // Euler angles may come back in 0 to 360, so a leg swung back by 30 degrees reads as 330; this
  // turns it into -30.
  static float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

  GameObject* boy = nullptr;
  GameObject* body = nullptr;
  GameObject* legL = nullptr;
  GameObject* legR = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorPartPoseTest, PartsMoveOnTopOfTheirRestPoseAndGoBackToIt) {
  animator->SetBool("Walk", true);
  // Idle to Walk has no duration, so Walk poses at full weight: near a quarter of the cycle Swing
  // is close to its 30 degrees.
  RunFrames(16);  // a quarter of the walk cycle, give or take a frame
  EXPECT_GT(Signed(Pitch(legL)), 25.0f);
  EXPECT_LT(Signed(Pitch(legR)), -25.0f);  // half a cycle behind: the other way
  EXPECT_NEAR(legL->transform()->localPosition().x, -0.2f, 1e-5f);
  EXPECT_GT(body->transform()->localPosition().y, 1.4f);          // rest 1 + bob 0.5
  EXPECT_NEAR(boy->transform()->localPosition().y, 0.0f, 1e-6f);  // the animator's own object stays

  animator->SetBool("Walk", false);
  // The blend back lasts 30 frames. After 10 the leg is between its swing and rest; the 30 that
  // follow go past the end.
  RunFrames(10);  // inside the half-second blend back to Idle
  ASSERT_TRUE(animator->IsInTransition(0));
  float blended = Signed(Pitch(legL));
  EXPECT_GT(std::abs(blended), 0.0f);
  EXPECT_LT(std::abs(blended), 30.0f);
  RunFrames(30);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Idle");
  EXPECT_NEAR(Signed(Pitch(legL)), 0.0f, 1e-3f);
  EXPECT_NEAR(Signed(Pitch(legR)), 0.0f, 1e-3f);
  EXPECT_NEAR(body->transform()->localPosition().y, 1.0f, 1e-5f);
}

TEST_F(AnimatorPartPoseTest, EachPoseHasItsShape) {
  // `angle` selects which angle of the sample to compare; with null only the height is checked.
  // `t` is the normalized time handed to Play.
  struct Case {
    AnimatorPose pose;
    float t;
    float AnimatorPoseSample::*angle;
    float expectAngle;
    float expectY;
  };
  const Case cases[] = {
      {AnimatorPose::Hop, 0.5f, nullptr, 0, 2},
      {AnimatorPose::Sink, 0.5f, nullptr, 0, -1},
      {AnimatorPose::Spin, 0.25f, &AnimatorPoseSample::yawDegrees, 90, 0},
      {AnimatorPose::Lean, 0.7f, &AnimatorPoseSample::pitchDegrees, 2, 0},
      {AnimatorPose::Lie, 0.1f, &AnimatorPoseSample::tiltDegrees, 2, 0},
      {AnimatorPose::Shake, 1.0f / 16.0f, &AnimatorPoseSample::tiltDegrees, 2, 0},
      {AnimatorPose::Swing, 0.25f, &AnimatorPoseSample::pitchDegrees, 2, 0},
  };
  for (const Case& c : cases) {
    // (Flatten is checked below: it changes the scale alone.)
    auto ctrl = std::make_shared<AnimatorController>();
    AnimatorState st;
    st.name = "S";
    st.pose = c.pose;
    // Spin's amplitude is the whole turn, so 360 at t = 0.25 gives 90 degrees. The others use 2,
    // which Hop reaches as height at mid-play, while Sink is at -1, half of it, at the same time.
    st.poseAmplitude = c.pose == AnimatorPose::Spin ? 360.0f : 2.0f;
    ctrl->states.push_back(st);
    animator->SetRuntimeAnimatorController(ctrl);
    animator->Play("S", 0, c.t);
    AnimatorPoseSample s = animator->EvaluatePose();
    SCOPED_TRACE(EnumToString(c.pose));
    EXPECT_NEAR(s.offset.y, c.expectY, 1e-4f);
    if (c.angle) {
      EXPECT_NEAR(s.*c.angle, c.expectAngle, 1e-3f);
    }
  }
  auto flat = std::make_shared<AnimatorController>();
  AnimatorState st;
  st.name = "Shut";
  st.pose = AnimatorPose::Flatten;
  st.poseAmplitude = 0.9f;
  flat->states.push_back(st);
  animator->SetRuntimeAnimatorController(flat);
  animator->Play("Shut", 0, 0.3f);
  // An amplitude of 0.9 takes that much off the height: 1 - 0.9 leaves 0.1, with the width
  // unchanged.
  EXPECT_NEAR(animator->EvaluatePose().scale.y, 0.1f, 1e-5f);
  EXPECT_NEAR(animator->EvaluatePose().scale.x, 1.0f, 1e-6f);
}

TEST_F(AnimatorPartPoseTest, AStateWithoutAPartsPoseLeavesItAtRestAndMissingPartsAreSkipped) {
  animator->SetTrigger("Jump");
  // Jump starts without a blend, so 30 frames bring its 1 s length to about the middle, where Hop
  // peaks. Lie turns the left leg about z, unlike Swing, which is read as pitch.
  RunFrames(30);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Jump");
  EXPECT_NEAR(Signed(legL->transform()->localRotation().eulerAngles().z), 40.0f, 1e-2f);
  EXPECT_NEAR(Signed(Pitch(legR)), 0.0f, 1e-3f);
  EXPECT_GT(body->transform()->localPosition().y, 2.9f);  // rest 1 + hop 2 at mid-play
}

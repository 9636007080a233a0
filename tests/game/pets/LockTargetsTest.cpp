// Lock targets, win-condition targets and result triggers on fixture scenes: data/assets/Scenes
// "Locks" places a copy of every template of Resources/Locks far apart, with two bare heads
// parked outside them; "Mends" holds targets that miss a piece. A head touches a target the way it
// does in play: its body is moved into the target's lock collider and the physics step reports it.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/fx/Light.h"
#include "engine/fx/Renderer.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/io/EventLog.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/Resources.h"
#include "engine/io/SceneFile.h"
#include "engine/paint/PaintBrush.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/boot/GameBoot.h"
#include "game/core/GameControl.h"
#include "game/core/Messenger.h"
#include "game/core/StringMgr.h"
#include "game/pets/IceCreamLock.h"
#include "game/pets/SimapleLock.h"
#include "game/pets/TouchMove.h"
#include "game/pets/TriggerResoult.h"
#include "game/pets/WinCondition.h"
#include "game/ui/UIPanelManager.h"
#include "tests/game/support/GameLevelTest.h"
#include "tests/support/EngineFixture.h"

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Vector3;
using Json = nlohmann::json;
using Strings = std::vector<std::string>;

namespace {

// Each test builds its own world: SetUp only starts the engine on the fixture data, and the test
// then loads a scene, usually through Play. Tests that loop over cases call TearDown and SetUp by
// hand at the end of each round, so every case starts from a fresh level; the framework's closing
// TearDown then pairs with the last of these SetUps.
class LockTargetsTest : public testing_support::GameLevelTest {
 protected:
  void SetUp() override {
    GameLevelTest::SetUp();
    StartGameLevel(TETHERED_TEST_DATA_DIR "/data/assets", {"Locks", "UI"}, "locks");
    // This flag is static and outlives the fixture, so TearDown puts it back to true for whatever
    // test runs next.
    GameControl::keyboardShortcuts = false;
    // SetUp can run several times within one test, so the errors of the previous case are dropped
    // here; otherwise Failed() would carry over from one case to the next.
    errors_.clear();
    // The sink captures this fixture by pointer, so it must be removed before the fixture dies. It
    // keeps error lines only, apart from the event log, so draining that log with Take() does not
    // affect Failed().
    sink_ = engine::Debug::AddSink([this](engine::LogLevel level, std::string_view text) {
      if (level == engine::LogLevel::Error) errors_.emplace_back(text);
    });
  }
  void TearDown() override {
    // The sink goes before the base class shuts down, so nothing logged during the shutdown
    // reaches errors_.
    engine::Debug::RemoveSink(sink_);
    GameLevelTest::TearDown();
    GameControl::keyboardShortcuts = true;
  }

  // Loads `scene` and starts play.
  void Play(const std::string& scene = "Locks") {
    // The scene gets two frames to come up before the controller is looked for. A failed assertion
    // below returns from Play only, not from the calling test.
    engine::SceneManager::LoadScene(scene);
    RunFrames(2);
    // Draining here means a test's first Bus() or Take() holds only what happened after loading.
    // If no controller came up, the first drained line serves as the failure message.
    std::vector<Line> load = Take();
    ASSERT_NE(GameControl::Instance(), nullptr) << (load.empty() ? "" : load.front().what);
    // The state is set directly and no GameStart is broadcast; a test that depends on that message
    // has to send it itself.
    GameControl::Instance()->gameProcess = GameProcess::InGame;
  }
  static GameObject* Obj(const std::string& path) {
    // A missing path is recorded as a failure and null is returned. Callers dereference the result
    // at once, so the path has to exist in the loaded scene.
    GameObject* go = GameObject::Find(path);
    EXPECT_NE(go, nullptr) << path;
    return go;
  }
  static TouchMove* Head(const std::string& name) {
    return Obj("catNdog/" + name)->GetComponent<TouchMove>();
  }
  static TouchMove* Cat() { return Head("Cat"); }
  static TouchMove* Dog() { return Head("Dog"); }
  // Puts the head's body in the target's lock collider; the next physics step reports the touch.
  static void Touch(TouchMove* head, GameObject* target, int frames = 3) {
    // The body is teleported, not steered, and nothing happens until frames run. The head stays
    // where it was put, so a second touch of the same target needs a Park in between to make a new
    // contact.
    head->transform()->SetPosition(target->transform()->position() + Vector3{0, 0.5f, 0});
    RunFrames(frames);
  }
  static void Park(TouchMove* head) {
    // The cat goes to x = -30 and the dog to x = 30, so two parked heads never meet. The frames
    // that follow let physics notice that the head has left its target.
    head->transform()->SetPosition(Vector3{head->selfType == CatOrDog::Cat ? -30.0f : 30.0f, 0.5f, -10});
    RunFrames(3);
  }

  // Bus and log lines since the last call, as "Name[args]" and "warning: text".
  struct Line {
    std::string what;
    double t;
    int f;
    bool bus;
  };
  // This empties the log for both kinds of line at once: Bus() throws away the log lines it
  // drains, and Logs(Take()) throws away the bus lines. A test that needs both must call Take()
  // once and split the result. Lines of other kinds are dropped, and the order of the rest is
  // kept.
  static std::vector<Line> Take() {
    std::vector<Line> out;
    for (auto& text : engine::EventLog::TakeLines()) {
      Json j = Json::parse(text);
      // The arguments are appended as compact JSON, which gives the exact strings the tests
      // compare: a lock by the cat reads LockHead["Lamp","catNdog/Cat"], and a message without
      // arguments ends in [].
      if (j["kind"] == "bus")
        out.push_back(
            {j["name"].get<std::string>() + j["args"].dump(), j["t"].get<double>(), j["f"].get<int>(), true});
      else if (j["kind"] == "log")
        out.push_back({j["level"].get<std::string>() + ": " + j["text"].get<std::string>(),
                       j["t"].get<double>(), j["f"].get<int>(), false});
    }
    return out;
  }
  static Strings Only(const std::vector<Line>& lines, bool bus) {
    Strings out;
    for (auto& l : lines)
      if (l.bus == bus) out.push_back(l.what);
    return out;
  }
  static Strings Bus() { return Only(Take(), true); }
  static Strings Logs(const std::vector<Line>& lines) { return Only(lines, false); }
  static int Count(const Strings& lines, const std::string& what) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), what));
  }
  // The controller's fail line was logged since the level started.
  bool Failed() const { return std::find(errors_.begin(), errors_.end(), "Game Lose !") != errors_.end(); }

  std::uint64_t sink_ = 0;
  // Filled by the sink and emptied only in SetUp, so once the fail line has come Failed() stays
  // true for the rest of the case.
  Strings errors_;
};

bool Contains(const Strings& lines, const std::string& what) {
  return std::find(lines.begin(), lines.end(), what) != lines.end();
}

// The showcase stands one copy of every template: none may carry a key or reference that does not
// load (a typo in a template is a warning, which would leave a target without its piece).
TEST_F(LockTargetsTest, EveryTemplateLoadsWithoutAWord) {
  engine::SceneManager::LoadScene("LockShowcase");
  RunFrames(2);
  // The comparison is with an empty list, so a logged line of any level fails the test, and the
  // mismatch prints its text.
  EXPECT_EQ(Logs(Take()), Strings{});
  for (const char* name :
       {"TableLamp", "DogHouse", "PaperClass", "MailBox", "IceCreamTruck", "DoubleLockPost", "FollowBone",
        "PaintRoller", "CatGoal", "DogGoal", "CandyGoal", "Candy", "Hole", "Water", "FinishFlag"})
    EXPECT_NE(GameObject::Find(name), nullptr) << name;
}

TEST_F(LockTargetsTest, FollowersStickToTheCatAndIgnoreTheDog) {
  struct Case {
    const char* target;
    bool paints;
  };
  // Only the roller is expected to change the cat's brush; the bone and the paper go through the
  // same checks with painting left off.
  for (Case c : {Case{"Bone", false}, Case{"Roller", true}, Case{"Paper", false}}) {
    Play();
    auto* catBrush = Cat()->GetComponent<engine::PaintBrush>();
    ASSERT_NE(catBrush, nullptr);
    EXPECT_EQ(catBrush->hitLayers, 0) << "a head paints nothing until it takes a roller";
    GameObject* target = Obj(c.target);
    Touch(Cat(), target);
    // A follower is reparented to the head and moved to its origin, the reverse of a fixed target,
    // where the head is tied to the target's hinge.
    EXPECT_EQ(target->transform()->parent(), Cat()->transform()) << c.target;
    EXPECT_EQ(target->transform()->localPosition(), Vector3::zero());
    EXPECT_TRUE(Cat()->IsLocked());
    EXPECT_TRUE(Cat()->isOtherMoving) << "touches must not release a carrying head";
    EXPECT_NE(Cat()->rigi->constraints(), static_cast<engine::RigidbodyConstraints>(94)) << "still steered";
    EXPECT_EQ(target->GetComponent<SimapleLock>()->curHead.get(), Cat());
    EXPECT_EQ(catBrush->hitLayers, c.paints ? engine::Physics::AllLayers : 0) << c.target;
    EXPECT_EQ(Dog()->GetComponent<engine::PaintBrush>()->hitLayers, 0) << c.target;

    // The dog biting what the cat carries changes nothing.
    Take();
    // The carried target now sits at the cat's origin, so moving the dog to the cat's position
    // also brings it into the target's collider.
    Dog()->transform()->SetPosition(Cat()->transform()->position());
    RunFrames(3);
    EXPECT_FALSE(Dog()->IsLocked()) << c.target;
    EXPECT_EQ(target->transform()->parent(), Cat()->transform());
    EXPECT_FALSE(GameControl::Instance()->FailByDog);
    for (auto& l : Take()) EXPECT_EQ(l.what.find("BouthDeathLock"), std::string::npos) << c.target;
    // A target stays parented to the cat after its case, so the next one needs a rebuilt scene.
    TearDown();
    SetUp();
  }
}

TEST_F(LockTargetsTest, TheLampHoldsTheHeadLightsUpAndWins) {
  Play();
  GameObject* lamp = Obj("Lamp");
  auto* light = lamp->GetComponentInChildren<engine::Light>(true);
  auto* hook = lamp->GetComponentInChildren<engine::HingeJoint>(true);
  auto* sun = Obj("Sun")->GetComponent<engine::Light>();
  // The lamp has to start dark, or the brightness checks below would prove nothing about the fade.
  ASSERT_EQ(light->intensity, 0.0f);
  Touch(Cat(), lamp);
  EXPECT_TRUE(Cat()->IsLocked());
  EXPECT_EQ(hook->connectedBody(), Cat()->rigi.get()) << "the head hangs from the lamp's hook";
  EXPECT_EQ(Cat()->rigi->constraints(), engine::RigidbodyConstraints::None);
  EXPECT_FALSE(lamp->transform()->Find("Hint")->gameObject()->activeSelf())
      << "the hint goes with the first lock";
  Strings first = Bus();
  // Only the first two messages and their order are fixed here; others may follow. At least two
  // must have arrived for this range to be valid.
  EXPECT_EQ((Strings{first.begin(), first.begin() + 2}),
            (Strings{"LockHead[\"Lamp\",\"catNdog/Cat\"]", "BouthDeathLock[]"}));
  EXPECT_FALSE(Contains(first, "GetWinCondition[]")) << "the win waits for the light";

  // With the 3 frames of Touch this makes 33 since the contact, and the light must be caught
  // partway. The 35 frames further down bring it to 68, by which time it must rest at exactly 1.1.
  RunFrames(30);
  EXPECT_GT(light->intensity, 0.3f);
  EXPECT_LT(light->intensity, 1.1f);
  EXPECT_FALSE(Contains(Bus(), "GetWinCondition[]"));
  RunFrames(35);
  EXPECT_FLOAT_EQ(light->intensity, 1.1f);
  EXPECT_FLOAT_EQ(sun->intensity, 0.8f) << "the lamp lights its own light, not the sun";
  // Earlier messages were drained and checked for the absence of a win, so a count of one here
  // means one win in the whole run, and not before the later part of the fade.
  Strings later = Bus();
  EXPECT_EQ(Count(later, "GetWinCondition[]"), 1);
  EXPECT_TRUE(Contains(later, "GameWin[]")) << "the fixture level needs one win condition";
}

TEST_F(LockTargetsTest, OnlyTheDogGoesIntoTheKennelForGood) {
  Play();
  GameObject* kennel = Obj("Kennel");
  Touch(Cat(), kennel);
  EXPECT_FALSE(Cat()->IsLocked());
  EXPECT_FALSE(kennel->transform()->Find("Hint")->gameObject()->activeSelf())
      << "the hint goes even for the cat";
  EXPECT_TRUE(kennel->GetComponent<engine::Collider>()->enabled());
  // Any line other than the announcement fails, so the cat's touch is announced but must cause
  // neither a death lock nor a win. The loop also drains these lines, ahead of the dog's count.
  for (auto& line : Bus()) EXPECT_EQ(line, "LockHead[\"Kennel\",\"catNdog/Cat\"]");
  // The cat is taken out of the kennel first, so that the messages after this come from the dog
  // alone.
  Park(Cat());

  // Touch is not used because it runs several frames at once, and here the exact frame of the lock
  // matters.
  Dog()->transform()->SetPosition(kennel->transform()->position() + Vector3{0, 0.5f, 0});
  // Frame by frame: the colliders go at the lock, the head is held at the end of that frame.
  int frames = 0;
  // The limit of five frames turns a lock that never comes into a failed assertion instead of an
  // endless loop.
  while (!Dog()->IsLocked() && frames < 5) {
    RunFrames(1);
    ++frames;
  }
  ASSERT_TRUE(Dog()->IsLocked());
  EXPECT_TRUE(Dog()->deathLock);
  // Passing true includes colliders on inactive children, so no part of the kennel may be left
  // able to take another head.
  for (auto* collider : kennel->GetComponentsInChildren<engine::Collider>(true))
    EXPECT_FALSE(collider->enabled());
  std::vector<Line> lines;
  for (auto& l : Take())
    if (l.bus) lines.push_back(l);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].what, "LockHead[\"Kennel\",\"catNdog/Dog\"]");
  EXPECT_EQ(lines[1].what, "BouthDeathLock[]");
  EXPECT_EQ(lines[0].f, lines[1].f) << "held at the end of the same frame";
  // TryUnlockHead is the request a touch makes, and a head with deathLock set refuses it.
  // UnlockHead, used in the tests of the posts and the dog's goal, releases without asking.
  Dog()->TryUnlockHead();
  EXPECT_TRUE(Dog()->IsLocked());
}

TEST_F(LockTargetsTest, ThePaperTornByTheDogFailsTheLevelTwoSecondsLater) {
  Play();
  GameObject* paper = Obj("Paper");
  Touch(Dog(), paper);
  // Read after the 3 frames of Touch, so it may lie slightly later than the tear itself; the
  // tolerance of the last check absorbs that.
  const double tornAt = engine::Time::time;
  // The flag goes up at the tear, while the fail line comes only after the delay. The two are
  // therefore checked separately.
  EXPECT_TRUE(GameControl::Instance()->FailByDog);
  EXPECT_FALSE(paper->GetComponent<SimapleLock>()->enabled());
  // The sheet is hidden by switching off its renderer, not by deactivating the object.
  EXPECT_FALSE(paper->transform()->Find("Sheet")->gameObject()->GetComponent<engine::Renderer>()->enabled());
  GameObject* breaks = paper->transform()->Find("Breaks")->gameObject();
  EXPECT_TRUE(breaks->activeSelf());
  // The group of pieces is placed one unit above the dog, not left where the paper was, and the
  // tolerance allows for movement during the frames of Touch.
  EXPECT_NEAR(breaks->transform()->position().y, Dog()->transform()->position().y + 1, 0.3f);
  for (auto& piece : breaks->children()) {
    EXPECT_NE(piece->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_NE(piece->GetComponent<engine::MeshCollider>(), nullptr);
    EXPECT_TRUE(piece->GetComponent<engine::Renderer>()->enabled()) << "the pieces show";
  }
  Strings bus = Bus();
  EXPECT_TRUE(Contains(bus, "BouthDeathLock[]"));
  RunFrames(110);
  EXPECT_FALSE(Failed()) << "not before 2 s";
  RunFrames(15);
  EXPECT_TRUE(Failed());
  EXPECT_TRUE(GameControl::Instance()->FailByDog);
  // The 110 and 15 frames add up to 125, which must span 1.75 to 2.25 seconds; a frame therefore
  // has to last between 14 and 18 milliseconds. A different frame time needs new frame counts
  // here.
  EXPECT_NEAR(engine::Time::time - tornAt, 2.0, 0.25);
}

TEST_F(LockTargetsTest, TheMailboxGivesTheLetter) {
  struct Case {
    const char* head;
    bool wins;
  };
  for (Case c : {Case{"Cat", true}, Case{"Dog", false}}) {
    Play();
    TouchMove* head = Head(c.head);
    GameObject* mail = Obj("Mail");
    // Looked up before the touch, because the letter is later reparented to the head and this path
    // would no longer find it.
    GameObject* letter = Obj("Mail/Letter");
    // Two frames are enough for the lock and stay well short of the 0.2 s release, so the held
    // state can still be observed.
    Touch(head, mail, 2);
    EXPECT_TRUE(head->IsLocked()) << c.head;
    EXPECT_TRUE(head->deathLock) << "held while the letter is taken";
    RunFrames(14);  // past 0.2 s
    EXPECT_FALSE(head->IsLocked()) << c.head << ": let go after 0.2 s";
    EXPECT_FALSE(head->deathLock);
    EXPECT_EQ(letter->transform()->parent(), head->transform());
    EXPECT_EQ(letter->transform()->localPosition(), Vector3::zero());
    // Only the lock component is gone; the mailbox object and its hinge remain, and the hinge must
    // be empty.
    EXPECT_EQ(mail->GetComponent<SimapleLock>(), nullptr) << "the mailbox's behaviour is removed";
    EXPECT_EQ(mail->GetComponentInChildren<engine::HingeJoint>(true)->connectedBody(), nullptr);
    Strings bus = Bus();
    EXPECT_TRUE(Contains(bus, "HeadUnlock[\"Mail\"]"));
    // One mechanism with two outcomes: the cat's letter counts as a win, while the dog's ends
    // control and fails the level after the same delay as a torn paper.
    EXPECT_EQ(Count(bus, "GetWinCondition[]"), c.wins ? 1 : 0) << c.head;
    EXPECT_EQ(Contains(bus, "BouthDeathLock[]"), !c.wins) << c.head;
    RunFrames(125);
    EXPECT_EQ(Failed(), !c.wins) << c.head << ": the torn letter fails the level";
    EXPECT_EQ(GameControl::Instance()->FailByDog, !c.wins);
    if (!c.wins) {
      EXPECT_FALSE(
          letter->transform()->Find("Envelope")->gameObject()->GetComponent<engine::Renderer>()->enabled());
      EXPECT_TRUE(letter->transform()->Find("Breaks")->gameObject()->activeSelf());
    }
    TearDown();
    SetUp();
  }
}

TEST_F(LockTargetsTest, TheIceCreamTruckKeepsTheFirstHeadForGood) {
  Play();
  GameObject* truck = Obj("Truck");
  Touch(Dog(), truck);
  EXPECT_TRUE(Dog()->IsLocked());
  EXPECT_TRUE(Dog()->deathLock);
  EXPECT_EQ(truck->GetComponentInChildren<engine::HingeJoint>(true)->connectedBody(), Dog()->rigi.get());
  Dog()->TryUnlockHead();
  EXPECT_TRUE(Dog()->IsLocked()) << "touches do not release it";
  // The dog is still on the hook when the cat arrives, so curHead must keep the first head and not
  // be overwritten by the latest contact.
  Touch(Cat(), truck);
  EXPECT_FALSE(Cat()->IsLocked()) << "taken already";
  EXPECT_EQ(truck->GetComponent<SimapleLock>()->curHead.get(), Dog());
}

TEST_F(LockTargetsTest, BothHeadsOnDoubleLockPostsEndControl) {
  Play();
  GameObject* postA = Obj("PostA");
  GameObject* postB = Obj("PostB");
  Touch(Cat(), postA);
  // A single head on a post is only announced. BouthDeathLock must wait until the other post holds
  // the other head, as the next touch shows.
  EXPECT_EQ(Bus(), (Strings{"LockHead[\"PostA\",\"catNdog/Cat\"]"}));
  Touch(Dog(), postB);
  EXPECT_EQ(Bus(), (Strings{"LockHead[\"PostB\",\"catNdog/Dog\"]", "BouthDeathLock[]"}));
  // Each post records the head held by the other one: the cat sits on PostA, so PostB names the
  // cat and PostA names the dog.
  EXPECT_EQ(postA->GetComponent<LockObjectBase>()->otherHead.get(), Dog());
  EXPECT_EQ(postB->GetComponent<LockObjectBase>()->otherHead.get(), Cat());

  // A mechanism lets the dog go: the post is free again for a new bite after the cooldown.
  auto* hinge = postB->GetComponentInChildren<engine::HingeJoint>(true);
  // This releases the dog unconditionally and must clear both the hinge and curHead; if either
  // kept the dog, the post would not be free for the second bite.
  Dog()->UnlockHead();
  EXPECT_EQ(hinge->connectedBody(), nullptr);
  EXPECT_EQ(postB->GetComponent<SimapleLock>()->curHead.get(), nullptr);
  Park(Dog());
  // Together with the 3 frames inside Park the dog stays away for 43 frames, which has to outlast
  // the cooldown before it may bite again.
  RunFrames(40);
  // Discards what the release sent, so the next Bus() shows the new bite only.
  Take();
  Touch(Dog(), postB);
  // The cat never left PostA, so the dog's return completes the pair at once and control ends a
  // second time.
  EXPECT_EQ(Bus(), (Strings{"LockHead[\"PostB\",\"catNdog/Dog\"]", "BouthDeathLock[]"}));
  EXPECT_EQ(hinge->connectedBody(), Dog()->rigi.get());
}

TEST_F(LockTargetsTest, TheDogTouchingACatOnlyTargetSendsNothing) {
  Play();
  GameObject* goal = Obj("CatGoal");
  Touch(Dog(), goal);
  EXPECT_EQ(Bus(), Strings{});
  EXPECT_FALSE(Dog()->IsLocked());
  // The head remembers the target it touched even though it was refused, so lockObject being set
  // does not mean the head is locked.
  EXPECT_EQ(Dog()->lockObject.get(), goal->GetComponent<LockObjectBase>()) << "but it is named";
  EXPECT_EQ(GameControl::Instance()->WinConditionNum, 0);
}

TEST_F(LockTargetsTest, ADogGoalCountsOnceHidesTheBubbleAndResistsTouches) {
  Play();
  // Play sets the state without this message, and the goals announce their hint bubbles in answer
  // to it.
  Messenger::Broadcast(StringMgr::GameStart);
  Strings start = Bus();
  EXPECT_TRUE(Contains(start, "HintBroadcast[\"Dog\",\"UI/Sprites/HintBone\"]"));
  EXPECT_TRUE(Contains(start, "HintBroadcast[\"Cat\",\"UI/Sprites/HintFish\"]"));

  GameObject* goal = Obj("DogGoal");
  Touch(Dog(), goal);
  // The controller wins the one-goal level inside the goal's broadcast, before the bubble hides.
  EXPECT_EQ(Bus(), (Strings{"LockHead[\"DogGoal\",\"catNdog/Dog\"]", "GetWinCondition[]", "GameWin[]",
                            "HideHint[\"Dog\"]"}));
  EXPECT_TRUE(Dog()->deathLock);
  EXPECT_TRUE(goal->GetComponentInChildren<engine::ParticleSystem>(true)->isPlaying());
  // The goal carries its hinge on its own object, unlike the lamp, truck and posts, whose hinge is
  // looked up among the children.
  EXPECT_EQ(goal->GetComponent<engine::HingeJoint>()->connectedBody(), Dog()->rigi.get());
  Dog()->TryUnlockHead();
  // The dog stays in contact all this time; the count must remain at 1 and the bus silent, so a
  // lasting contact does not score again.
  RunFrames(30);
  EXPECT_TRUE(Dog()->IsLocked()) << "a touch does not release it";
  EXPECT_EQ(GameControl::Instance()->WinConditionNum, 1);
  EXPECT_EQ(Bus(), Strings{});

  // Only a mechanism lets go: the goal is lost and the bubble back.
  Dog()->UnlockHead();
  EXPECT_EQ(Bus(), (Strings{"HeadUnlock[\"DogGoal\"]", "LoseWinCondition[]",
                            "HintBroadcast[\"Dog\",\"UI/Sprites/HintBone\"]"}));
  EXPECT_EQ(goal->GetComponent<engine::HingeJoint>()->connectedBody(), nullptr);
}

TEST_F(LockTargetsTest, TheCandyJarCountsEveryCandyOnce) {
  Play();
  GameObject* jar = Obj("CandyGoal");
  EXPECT_FALSE(jar->GetComponent<engine::Renderer>() && jar->GetComponent<engine::Renderer>()->enabled());
  // The candies start 30 units up, clear of the jar, so none of them counts before it is dropped
  // in.
  GameObject* red =
      engine::InstantiateTemplate("Locks/Candy", Vector3{0, 30, 0}, engine::Quaternion::identity());
  GameObject* blue =
      engine::InstantiateTemplate("Locks/Candy", Vector3{5, 30, 0}, engine::Quaternion::identity());
  GameObject* sock =
      engine::InstantiateTemplate("Locks/Candy", Vector3{10, 30, 0}, engine::Quaternion::identity());
  // The sock comes from the same template and differs from the candies only in its name, so the
  // name alone must keep it from counting.
  sock->SetName("Sock");
  // Without gravity the candies stay where they are put; otherwise they could fall during the
  // waiting frames and touch something unplanned.
  for (auto* go : {red, blue, sock}) go->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
  RunFrames(2);
  Take();
  auto dropIn = [&](GameObject* go) {
    go->transform()->SetPosition(jar->transform()->position() + Vector3{0, 0.4f, 0});
    RunFrames(3);
    // Taking the candy out again ends the contact, which makes the second drop of the red one a
    // genuine new entry and not a continued one.
    go->transform()->SetPosition(Vector3{0, 30, 0});
    RunFrames(3);
  };
  dropIn(red);
  dropIn(blue);
  dropIn(red);  // the same candy again
  dropIn(sock);
  // Four drops give two wins: red and blue count, red's second visit does not, and neither does
  // the sock. The jar keeps counting although this level is already won by the first.
  EXPECT_EQ(Count(Bus(), "GetWinCondition[]"), 2);
  EXPECT_EQ(GameControl::Instance()->WinConditionNum, 2);
}

TEST_F(LockTargetsTest, ResultTriggersForHeads) {
  struct Case {
    const char* trigger;
    GameProcess process;
    bool fails;
    int wins;
  };
  // The hole fails the level only while the game is running, so the same touch is tried in both
  // states. The finish flag wins once even though it is touched twice.
  const Case cases[] = {
      {"Hole", GameProcess::InGame, true, 0},
      {"Hole", GameProcess::OutGame, false, 0},
      {"Finish", GameProcess::InGame, false, 1},
  };
  for (const Case& c : cases) {
    Play();
    // Overrides the running state that Play has just set, before any touch takes place.
    GameControl::Instance()->gameProcess = c.process;
    Touch(Cat(), Obj(c.trigger));
    Park(Cat());
    Touch(Cat(), Obj(c.trigger));  // a fired win trigger waits for the next level start
    EXPECT_EQ(Failed(), c.fails) << c.trigger << " " << engine::EnumToString(c.process);
    EXPECT_EQ(Count(Bus(), "GetWinCondition[]"), c.wins) << c.trigger;
    TearDown();
    SetUp();
  }
}

TEST_F(LockTargetsTest, ATriggerWinIgnoresAHeadsChildColliderAndRearmsAtLevelStart) {
  Play();
  GameObject* flag = Obj("Finish");
  // A collider under the head, without a head of its own.
  GameObject* collar = GameObject::Create("Collar", Cat()->transform());
  auto* ring = collar->AddComponent<engine::SphereCollider>();
  ring->SetRadius(0.2f);
  // Both of the cat's own sphere colliders are switched off, so the collar is the only thing that
  // can enter the flag. It has no TouchMove on its own object, and the trigger must stay silent.
  Cat()->gameObject()->GetComponents<engine::SphereCollider>()[0]->SetEnabled(false);
  Cat()->gameObject()->GetComponents<engine::SphereCollider>()[1]->SetEnabled(false);
  Touch(Cat(), flag);
  EXPECT_EQ(Bus(), Strings{});
  // The cat is moved away before its collider returns, so the next touch enters the flag from
  // outside.
  Park(Cat());
  Cat()->gameObject()->GetComponents<engine::SphereCollider>()[0]->SetEnabled(true);
  Touch(Cat(), flag);
  EXPECT_EQ(Count(Bus(), "GetWinCondition[]"), 1);
  EXPECT_TRUE(flag->GetComponentInChildren<engine::ParticleSystem>(true)->isPlaying());
  Park(Cat());
  // The trigger has fired and stays spent until this message arrives. The Take() after it removes
  // the broadcast's own lines before the final count.
  Messenger::Broadcast(StringMgr::LevelInit, 1);
  Take();
  Touch(Cat(), flag);
  EXPECT_EQ(Count(Bus(), "GetWinCondition[]"), 1) << "armed again";
}

// Targets missing a piece still report their goal, with a warning naming the object.
TEST_F(LockTargetsTest, MissingPiecesStillReportTheWin) {
  // Loaded directly, because Play would drain the load messages that are examined below.
  engine::SceneManager::LoadScene("Mends");
  RunFrames(2);
  GameControl::Instance()->gameProcess = GameProcess::InGame;
  std::vector<Line> load = Take();
  // The ship's goal is built: it waits for a ship without a word.
  for (const std::string& line : Logs(load)) EXPECT_EQ(line.find("ShipGoal"), std::string::npos) << line;

  Touch(Cat(), Obj("BareLamp"));
  std::vector<Line> lamp = Take();
  EXPECT_TRUE(Contains(
      Logs(lamp), "warning: BareLamp: TableLamp has no light to light; the win condition counts anyway"));
  // A lamp without a light has no fade to wait for, so its win arrives within the same few frames
  // as the lock. The comparison is exact, so order and number both matter.
  EXPECT_EQ(Only(lamp, true), (Strings{"LockHead[\"BareLamp\",\"catNdog/Cat\"]", "BouthDeathLock[]",
                                       "GetWinCondition[]", "GameWin[]"}));

  // The lamp has just won the level, so the running state is set again before the next target is
  // tried.
  GameControl::Instance()->gameProcess = GameProcess::InGame;
  Touch(Dog(), Obj("BareGoal"));
  std::vector<Line> goal = Take();
  EXPECT_TRUE(Contains(
      Logs(goal), "warning: BareGoal: WinCondition has no VFX to play; the win condition counts anyway"));
  EXPECT_TRUE(Dog()->deathLock);

  GameObject* balloon = Obj("Balloon");
  // The balloon is brought to the goal and taken away twice; the second arrival is a new contact
  // and must not add a second win.
  for (int i = 0; i < 2; ++i) {
    balloon->transform()->SetPosition(Obj("BalloonGoal")->transform()->position());
    RunFrames(3);
    balloon->transform()->SetPosition(Vector3{18, 10, 0});
    RunFrames(3);
  }
  // A bare balloon that never lifted off still arrives, once: the trigger has fired.
  std::vector<Line> flights = Take();
  for (auto& l : Logs(flights)) EXPECT_FALSE(l.starts_with("warning")) << l;
  EXPECT_EQ(Count(Only(flights, true), "GetWinCondition[]"), 1);
}

TEST_F(LockTargetsTest, AnIceCreamLockIsATargetWithoutAReaction) {
  Play();
  GameObject* stand = GameObject::Create("Stand");
  auto* lock = stand->AddComponent<IceCreamLock>();
  EXPECT_EQ(lock->hingeJoint(), nullptr);
  // The message is sent directly, since the stand has no collider for a head to touch. The cast
  // makes the argument a LockObjectBase pointer; without it the argument would have the derived
  // type.
  Messenger::Broadcast(StringMgr::LockHead, static_cast<LockObjectBase*>(lock), Cat());
  EXPECT_FALSE(Cat()->IsLocked());
}

}  // namespace

namespace {

// The runner's fixture (data/locks-run) with the real systems (and touch router), pair and lock
// templates. Level 3 stands a DoubleLock post left of the dog and one right of the cat; the script
// drags finger 0 leftwards on the left half, then finger 1 rightwards on the right half, then
// touches the left half again.
class LockTargetsByTouch : public testing_support::GameLevelTest {
 protected:
  void SetUp() override {
    GameLevelTest::SetUp();
    StartGameLevel(TETHERED_TEST_DATA_DIR "/data/locks-run",
                   {"Systems", "Pets", "Locks", "UIPanelTypeJson.json"}, "locks-touch");
  }
};

TEST_F(LockTargetsByTouch, FingersBiteBothHeadsOntoThePostsAndControlEnds) {
  // The saved level has to be written before the Start scene loads, because that scene goes on to
  // the stored level; 3 leads to "Lv 3", as the assertion below confirms.
  engine::PlayerPrefs::SetInt(StringMgr::CurLevel, 3);
  engine::SceneManager::LoadScene("Start");
  RunFrames(3);
  ASSERT_EQ(engine::SceneManager::GetActiveScene()->name(), "Lv 3");
  GameControl::Instance()->gameProcess = GameProcess::InGame;
  // Discards everything logged while loading, since the expected list further down is compared
  // whole.
  engine::EventLog::TakeLines();
  // The script lives until the end of the test, so it is still there during all the frames that
  // the hook feeds with touches.
  engine::InputScript script;
  script.LoadFile((dir_ / "steer-posts.json").string());
  script.InstallFrameHook();
  RunFrames(330);

  Strings bus;
  for (const std::string& line : engine::EventLog::TakeLines()) {
    const Json j = Json::parse(line);
    if (j["kind"] == "bus") bus.push_back(j["name"].get<std::string>() + j["args"].dump());
  }
  // The second head on a post ends the player's control, so the last touch releases nothing.
  const Strings expected{"LockHead[\"LeftPost\",\"catNdog/Dog\"]", "LockHead[\"RightPost\",\"catNdog/Cat\"]",
                         "BouthDeathLock[]"};
  // An exact match also rules out extra messages: a HeadUnlock caused by the last touch would
  // lengthen the list and fail here.
  EXPECT_EQ(bus, expected);
  auto* dog = GameObject::Find("catNdog/Dog")->GetComponent<TouchMove>();
  auto* left = GameObject::Find("LeftPost")->GetComponent<SimapleLock>();
  EXPECT_TRUE(dog->IsLocked());
  EXPECT_EQ(left->curHead.get(), dog);
  // Besides the messages, the dog's body must really hang on the post's hinge after the last
  // touch.
  EXPECT_EQ(left->GetComponentInChildren<engine::HingeJoint>(true)->connectedBody(), dog->rigi.get());
}

}  // namespace

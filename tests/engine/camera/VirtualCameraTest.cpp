/*
 * Runs whole frames and checks where virtual cameras put the real one. The fixture makes a main
 * camera with a CameraBrain; each frame the brain picks the live VirtualCamera by priority and
 * moves the real camera to its pose, by a cut or a blend. Target groups supply a weighted centre
 * and a radius that a following camera can frame. Changes to priority, enabled state or targets
 * show in the camera's pose after the next RunFrames, so tests change state first, then run
 * frames, then read. The last test takes the serialized fields through a scene file and back.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraComponents.h"
#include "engine/camera/TargetGroup.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Lifecycle.h"
#include "engine/input/Input.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/EventLog.h"
#include "engine/io/SceneFile.h"
#include "engine/math/Mathf.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/MathExpect.h"

using namespace engine;

namespace {

using testing_support::Vec3Near;

class VirtualCameras : public testing_support::EngineTest {
 protected:
  // The brain is on the same object as the camera it drives. The start pose is an unusual one, so
  // a test can tell an untouched camera from one that was moved to the origin.
  void SetUp() override {
    EngineTest::SetUp();
    RegisterCameraComponents();
    Screen::width = 1080;
    Screen::height = 1920;
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition(startPose);
    cam = go->AddComponent<Camera>();
    brain = go->AddComponent<CameraBrain>();
  }
  // The priority is assigned after AddComponent, so the component is already enabled by then.
  // Creation order therefore decides ties between cameras made here with equal priority.
  static VirtualCamera* Vcam(const char* name, Vector3 pos, Vector3 euler = {}, int priority = 10) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPositionAndRotation(pos, Quaternion::Euler(euler));
    auto* v = go->AddComponent<VirtualCamera>();
    v->priority = priority;
    return v;
  }
  static Transform* Point(const char* name, Vector3 pos) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    return go->transform();
  }
  Vector3 camPos() const { return cam->transform()->position(); }

  // Declared const with an initializer, so it already holds its value when SetUp places the
  // camera.
  const Vector3 startPose{7, 8, 9};
  Camera* cam = nullptr;
  CameraBrain* brain = nullptr;
};

TEST_F(VirtualCameras, GroupCentreIsWeightedAndRadiusHoldsEveryMember) {
  // Describes one group member; active defaults to true, so just the inactive case has to spell it
  // out.
  struct Member {
    Vector3 pos;
    float weight, radius;
    bool active = true;
  };
  struct Case {
    const char* name;
    std::vector<Member> members;
    Vector3 centre;
    float radius;
  };
  // The centre is the weighted mean of the positions, and the radius is the largest distance from
  // it to a member plus that member's own radius. For "weighted 3:1" the centre is (0 * 3 + 4 * 1)
  // / 4 = 1 and the far member is 4 - 1 = 3 away. For "member radius counts" the centre stays at
  // 0, since member radii do not shift it, and the result is 2 + 1.5 = 3.5.
  const Case cases[] = {
      {"one", {{{1, 2, 3}, 1, 0}}, {1, 2, 3}, 0},
      {"two equal", {{{-2, 0, 0}, 1, 0}, {{2, 0, 0}, 1, 0}}, {0, 0, 0}, 2},
      {"weighted 3:1", {{{0, 0, 0}, 3, 0}, {{4, 0, 0}, 1, 0}}, {1, 0, 0}, 3},
      {"member radius counts", {{{-2, 0, 0}, 1, 0.5f}, {{2, 0, 0}, 1, 1.5f}}, {0, 0, 0}, 3.5f},
      {"weightless left out", {{{0, 1, 0}, 1, 0}, {{100, 0, 0}, 0, 0}}, {0, 1, 0}, 0},
      {"inactive left out", {{{0, 0, 2}, 1, 0}, {{0, 0, 50}, 1, 0, false}}, {0, 0, 2}, 0},
      {"empty keeps its own position", {}, {5, 5, 5}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* go = GameObject::Create("Group");
    // The group's own position differs from the centres expected of the filled cases, so the empty
    // case proves that it falls back to its transform.
    go->transform()->SetPosition({5, 5, 5});
    auto* group = go->AddComponent<TargetGroup>();
    for (const Member& m : c.members) {
      Transform* t = Point("m", m.pos);
      // Deactivated before joining, so the group has to look at the member's state when it
      // computes its result; AddMember does not get a pre-filtered list.
      t->gameObject()->SetActive(m.active);
      group->AddMember(t, m.weight, m.radius);
    }
    EXPECT_TRUE(Vec3Near(group->position(), c.centre, 1e-5f));
    EXPECT_NEAR(group->radius(), c.radius, 1e-5f);
    EXPECT_EQ(group->isEmpty(), c.name == std::string("empty keeps its own position"));
    SceneManager::Shutdown();
  }
}

TEST_F(VirtualCameras, DestroyedMemberDropsOutOfTheGroup) {
  auto* group = GameObject::Create("Group")->AddComponent<TargetGroup>();
  Transform* a = Point("a", {0, 0, 0});
  Transform* b = Point("b", {10, 0, 0});
  group->AddMember(a);
  group->AddMember(b);
  // With both members the centre would be the midpoint (5, 0, 0). The check right after this reads
  // the group without running a frame, so the destroyed member must be skipped at the time of the
  // query.
  Object::DestroyImmediate(b->gameObject());
  EXPECT_TRUE(Vec3Near(group->position(), {0, 0, 0}, 1e-6f));
  RunFrames(1);
  EXPECT_TRUE(Vec3Near(group->transform()->position(), {0, 0, 0}, 1e-6f));
}

// The group's sphere fills groupFramingSize of the screen's narrow side: with the two members on a
// line across the view, they land at 10% and 90% of that side.
TEST_F(VirtualCameras, FramingAGroupFitsItsMembersToTheNarrowSide) {
  struct Case {
    int w, h;
    Vector3 a, b;
    bool horizontal;
  };
  // Both screens have a narrow side of 1080 pixels, the width in the first case and the height in
  // the second. The members are therefore expected at 108 and 972 on that axis, and at the middle
  // of the other one.
  const Case cases[] = {{1080, 1920, {-3, 0, 5}, {3, 0, 5}, true},
                        {1920, 1080, {0, -3, 5}, {0, 3, 5}, false}};
  brain->defaultBlendStyle = CameraBlendStyle::Cut;  // each case's camera replaces the last one's
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    Screen::width = c.w;
    Screen::height = c.h;
    auto* group = GameObject::Create("Group")->AddComponent<TargetGroup>();
    Transform* a = Point("a", c.a);
    Transform* b = Point("b", c.b);
    group->AddMember(a);
    group->AddMember(b);
    VirtualCamera* v = Vcam("Framing", {});
    // Following a transform that carries a TargetGroup turns on framing: the camera's distance
    // comes from the group's size, not from a set offset.
    v->follow = group->transform();
    RunFrames(1);
    Vector3 sa = cam->WorldToScreenPoint(a->position()), sb = cam->WorldToScreenPoint(b->position());
    float side = c.horizontal ? c.w : c.h;
    EXPECT_NEAR(c.horizontal ? sa.x : sa.y, 0.1f * side, 0.5f);
    EXPECT_NEAR(c.horizontal ? sb.x : sb.y, 0.9f * side, 0.5f);
    EXPECT_NEAR(c.horizontal ? sa.y : sa.x, 0.5f * (c.horizontal ? c.h : c.w), 0.5f);
    // The camera keeps framing as the group moves.
    a->SetPosition(c.a + Vector3{0, 0, 20});
    // Both members move 20 units further along the view. A camera that stayed put would see them
    // closer to the centre, so landing on 10% again shows that it moved with them.
    b->SetPosition(c.b + Vector3{0, 0, 20});
    RunFrames(1);
    sa = cam->WorldToScreenPoint(a->position());
    EXPECT_NEAR(c.horizontal ? sa.x : sa.y, 0.1f * side, 0.5f);
    // The old camera and group go before the next case, so the new camera has no rival of equal
    // priority.
    Object::DestroyImmediate(v->gameObject());
    Object::DestroyImmediate(group->gameObject());
  }
}

TEST_F(VirtualCameras, FollowsWithOffsetAndAimsAtLookAt) {
  VirtualCamera* v = Vcam("Follow", {});
  v->follow = Point("Target", {1, 2, 3});
  // The target at (1, 2, 3) plus this offset gives (1, 3, -7). The aim point shares that x and y,
  // so the camera looks straight along +Z.
  v->followOffset = {0, 1, -10};
  v->lookAt = Point("Aim", {1, 3, 13});
  RunFrames(1);
  EXPECT_TRUE(Vec3Near(camPos(), {1, 3, -7}, 1e-5f));
  EXPECT_TRUE(Vec3Near(cam->transform()->forward(), {0, 0, 1}, 1e-5f));
  // This point has the camera's own y and z, which turns the view exactly to +X while the position
  // stays the same.
  v->lookAt->SetPosition({11, 3, -7});
  RunFrames(1);
  EXPECT_TRUE(Vec3Near(cam->transform()->forward(), {1, 0, 0}, 1e-5f));
}

TEST_F(VirtualCameras, HighestPriorityIsLiveAndTiesGoToTheLastEnabled) {
  VirtualCamera* a = Vcam("A", {1, 0, 0}, {}, 10);
  VirtualCamera* b = Vcam("B", {2, 0, 0}, {}, 5);
  RunFrames(1);
  EXPECT_EQ(brain->activeVirtualCamera(), a);
  b->priority = 10;  // a tie: the one enabled later wins
  RunFrames(1);
  EXPECT_EQ(brain->activeVirtualCamera(), b);
  // Switching a off and on makes it the one enabled last, so it wins the tie back with no change
  // of priority.
  a->SetEnabled(false);
  a->SetEnabled(true);
  RunFrames(1);
  EXPECT_EQ(brain->activeVirtualCamera(), a);
}

TEST_F(VirtualCameras, WithNoLiveVirtualCameraTheCameraKeepsItsPose) {
  RunFrames(3);
  // The tolerance is 0 because with no live virtual camera the brain must not write the pose at
  // all, not even a rounded copy of it.
  EXPECT_TRUE(Vec3Near(camPos(), startPose, 0));
  VirtualCamera* a = Vcam("A", {1, 0, 0});
  RunFrames(1);
  EXPECT_TRUE(Vec3Near(camPos(), {1, 0, 0}, 1e-6f));  // the first live camera cuts
  EXPECT_FALSE(brain->isBlending());
  a->gameObject()->SetActive(false);
  // The camera is moved by hand while no virtual camera is live. Three frames later it must still
  // be there, so the brain neither restores its last pose nor keeps following a.
  cam->transform()->SetPosition({4, 4, 4});
  RunFrames(3);
  EXPECT_TRUE(Vec3Near(camPos(), {4, 4, 4}, 0));
  EXPECT_EQ(brain->activeVirtualCamera(), nullptr);
}

// The blend starts on the frame the new camera goes live and runs 0.5 s eased in and out.
TEST_F(VirtualCameras, BlendProgressesOverHalfASecondEasedInAndOut) {
  // The event log is kept in memory so that the test can read back the line written for the camera
  // change.
  EventLog::OpenMemory();
  Vcam("A", {0, 0, -10});
  VirtualCamera* b = Vcam("B", {12, 0, -10}, {0, 90, 0}, 5);
  RunFrames(1);
  EXPECT_TRUE(Vec3Near(camPos(), {0, 0, -10}, 1e-6f));
  // Throws away the lines from A's going live, so the next TakeLines holds just the change to B.
  EventLog::TakeLines();

  b->priority = 20;
  RunFrames(1);
  EXPECT_TRUE(brain->isBlending());
  EXPECT_EQ(brain->activeVirtualCamera(), b);
  EXPECT_TRUE(Vec3Near(camPos(), {0, 0, -10}, 1e-5f));
  auto lines = EventLog::TakeLines();
  // Stops the test here if the count is wrong, since lines[0] is read next.
  ASSERT_EQ(lines.size(), 1u);
  auto line = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(line["kind"], "camera");
  EXPECT_EQ(line["live"], "B");
  EXPECT_EQ(line["from"], "A");
  EXPECT_FLOAT_EQ(line["blend"].get<float>(), 0.5f);
  EventLog::Close();

  // Thirty frames of 1/60 s make up the 0.5 s blend. The weight is t * t * (3 - 2 * t): at frame
  // 6, t is 0.2 and w is 0.104, so x is about 1.25 and the turn about 9.4°; at frame 15 both are
  // exactly half done.
  for (int frame = 1; frame <= 30; ++frame) {
    RunFrames(1);
    float t = frame / 30.0f;
    float w = t * t * (3 - 2 * t);
    SCOPED_TRACE(frame);
    EXPECT_NEAR(brain->blendProgress(), t, 1e-4f);
    EXPECT_NEAR(camPos().x, 12 * w, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(cam->transform()->rotation(), Quaternion::Euler(0, 90 * w, 0)), 0, 0.05f);
  }
  EXPECT_FALSE(brain->isBlending());
  EXPECT_TRUE(Vec3Near(camPos(), {12, 0, -10}, 1e-5f));
}

TEST_F(VirtualCameras, AnInterruptedBlendSetsOffFromWhereTheCameraIs) {
  VirtualCamera* a = Vcam("A", {0, 0, 0});
  VirtualCamera* b = Vcam("B", {10, 0, 0}, {}, 5);
  RunFrames(1);
  b->priority = 20;
  // The first frame starts the blend at weight 0 and the other 15 cover half of its 30 frames,
  // which puts x at 5.
  RunFrames(1 + 15);  // halfway: eased weight 0.5
  EXPECT_NEAR(camPos().x, 5, 1e-3f);
  // Makes a win again in mid-blend. The new blend starts from the current x of 5, not from b's 10,
  // and takes a full 30 frames: 15 frames on, the weight is 0.5 and x is 2.5.
  b->priority = 0;
  RunFrames(1);
  EXPECT_EQ(brain->activeVirtualCamera(), a);
  EXPECT_NEAR(camPos().x, 5, 1e-3f);  // no jump back
  RunFrames(15);
  EXPECT_NEAR(camPos().x, 2.5f, 1e-3f);
  RunFrames(15);
  EXPECT_NEAR(camPos().x, 0, 1e-4f);
  EXPECT_FALSE(brain->isBlending());
}

TEST_F(VirtualCameras, CutStyleSwitchesAtOnce) {
  brain->defaultBlendStyle = CameraBlendStyle::Cut;
  Vcam("A", {0, 0, 0});
  VirtualCamera* b = Vcam("B", {10, 0, 0}, {}, 5);
  RunFrames(1);
  // The same switch as in the blend tests, but one frame is enough to arrive, and no blend is left
  // running.
  b->priority = 20;
  RunFrames(1);
  EXPECT_FALSE(brain->isBlending());
  EXPECT_TRUE(Vec3Near(camPos(), {10, 0, 0}, 1e-6f));
}

TEST_F(VirtualCameras, SerializedFieldsSurviveASceneFile) {
  // The values are ones the checks below can recognise. References name an object by id and a
  // component by type, and they link the group to the cat and the virtual camera to both.
  const char* text = R"json({"objects": [
    {"id": 1, "name": "Cam", "tag": "MainCamera",
     "components": [{"type": "Camera", "fieldOfView": 40, "orthographic": true, "orthographicSize": 7,
                     "cullingMask": 5, "clearFlags": "SolidColor", "backgroundColor": "#102030"},
                    {"type": "CameraBrain", "defaultBlend": 1.5, "defaultBlendStyle": "Linear"}]},
    {"id": 2, "name": "Cat"},
    {"id": 3, "name": "Group", "components": [{"type": "TargetGroup",
       "targets": [{"target": {"ref": 2, "component": "Transform"}, "weight": 2, "radius": 0.5}]}]},
    {"id": 4, "name": "Vcam", "components": [{"type": "VirtualCamera", "priority": 30,
       "follow": {"ref": 3, "component": "Transform"}, "lookAt": {"ref": 2, "component": "Transform"},
       "followOffset": [0, 2, -8], "groupFramingSize": 0.6}]}
  ]})json";
  Scene a("a", -1);
  Scene b("b", -1);
  Json written;
  {
    Lifecycle::Batch batch;  // as a scene load does: fields first, then Awake
    SceneFile::Read(a, Json::parse(text), "a.scene.json");
  }
  // Written after the batch has closed, so the components have had their Awake by the time their
  // fields are saved.
  written = SceneFile::Write(a);
  {
    Lifecycle::Batch batch;
    SceneFile::Read(b, written, "b.scene.json");
  }
  // Comparing two writes shows that reading the written file loses or changes nothing. A field
  // missing from both would go unnoticed here, so the checks below compare values with the
  // original text.
  EXPECT_EQ(SceneFile::Write(b), written);

  auto roots = b.GetRootGameObjects();
  ASSERT_EQ(roots.size(), 4u);
  auto* c = roots[0]->GetComponent<Camera>();
  ASSERT_NE(c, nullptr);
  EXPECT_FLOAT_EQ(c->fieldOfView, 40);
  EXPECT_TRUE(c->orthographic);
  EXPECT_EQ(c->cullingMask, 5);
  EXPECT_EQ(c->clearFlags, CameraClearFlags::SolidColor);
  EXPECT_FLOAT_EQ(roots[0]->GetComponent<CameraBrain>()->defaultBlend, 1.5f);
  EXPECT_EQ(roots[0]->GetComponent<CameraBrain>()->defaultBlendStyle, CameraBlendStyle::Linear);
  auto* g = roots[2]->GetComponent<TargetGroup>();
  ASSERT_EQ(g->targets.size(), 1u);
  // References must resolve inside scene b: roots[1] is b's own cat, not the one in scene a that
  // has the same role.
  EXPECT_EQ(g->targets[0].target.get(), roots[1]->transform());
  EXPECT_FLOAT_EQ(g->targets[0].weight, 2);
  auto* v = roots[3]->GetComponent<VirtualCamera>();
  EXPECT_EQ(v->priority, 30);
  EXPECT_EQ(v->follow.get(), roots[2]->transform());
  EXPECT_EQ(v->lookAt.get(), roots[1]->transform());
  EXPECT_TRUE(Vec3Near(v->followOffset, {0, 2, -8}, 0));
  EXPECT_FLOAT_EQ(v->groupFramingSize, 0.6f);
  a.DestroyAll();
  b.DestroyAll();
}

}  // namespace

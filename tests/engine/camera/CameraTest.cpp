/*
 * Checks how the camera converts between world space and screen pixels, and how the main camera is
 * chosen. Test cameras are built from a position and Euler angles on a 1080x1920 portrait screen,
 * so expected pixels can be worked out by hand. Screen points carry pixels in x and y and the
 * depth along the view direction in z, with pixel (0, 0) at the bottom left. The same mapping is
 * tested forwards, backwards, through rays and against the raw matrices.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/MathExpect.h"

using namespace engine;

namespace {

using testing_support::Vec3Near;

class Cameras : public testing_support::EngineTest {
 protected:
  // The pixel values in the tests depend on this size: the centre is (540, 960) and the aspect
  // ratio is 1080 / 1920 = 0.5625.
  void SetUp() override {
    EngineTest::SetUp();
    Screen::width = 1080;
    Screen::height = 1920;
  }
  // The tag is set before the Camera is added, so the object already carries it when the component
  // comes up.
  static Camera* Make(Vector3 pos, Vector3 euler = {}, const char* tag = "MainCamera") {
    GameObject* go = GameObject::Create("Camera");
    go->SetTag(tag);
    go->transform()->SetPositionAndRotation(pos, Quaternion::Euler(euler));
    return go->AddComponent<Camera>();
  }
};

TEST_F(Cameras, PerspectiveViewEdgesLandOnScreenEdges) {
  Camera* cam = Make({0, 0, 0});
  // Half the view height at depth 10 is tan(30°) * 10, about 5.77, and the aspect ratio makes the
  // half width about 3.25.
  const float top = std::tan(30.0f * Mathf::Deg2Rad) * 10.0f;  // 60° vertical view at depth 10
  const float right = top * 1080.0f / 1920.0f;
  EXPECT_TRUE(Vec3Near(cam->WorldToScreenPoint({0, 0, 10}), {540, 960, 10}, 1e-3f));
  EXPECT_TRUE(Vec3Near(cam->WorldToScreenPoint({0, top, 10}), {540, 1920, 10}, 1e-2f));
  EXPECT_TRUE(Vec3Near(cam->WorldToScreenPoint({right, -top, 10}), {1080, 0, 10}, 1e-2f));
  // Left-handed: a camera turned 90° about Y looks along +X, and +Z is then on its left.
  cam->transform()->SetEulerAngles({0, 90, 0});
  EXPECT_TRUE(Vec3Near(cam->WorldToScreenPoint({10, 0, 0}), {540, 960, 10}, 1e-3f));
  EXPECT_LT(cam->WorldToScreenPoint({10, 0, 1}).x, 540.0f);
}

TEST_F(Cameras, OrthographicMapsItsSizeToTheScreen) {
  Camera* cam = Make({1, 2, -5});
  cam->orthographic = true;
  cam->orthographicSize = 4;
  // With size 4 the view reaches 4 units up and 4 * 0.5625 = 2.25 sideways, so the top right
  // corner is (3.25, 6). Depth is measured from the camera: 7 - (-5) = 12.
  EXPECT_TRUE(Vec3Near(cam->WorldToScreenPoint({1 + 4 * 0.5625f, 2 + 4, 7}), {1080, 1920, 12}, 1e-2f));
  EXPECT_TRUE(Vec3Near(cam->WorldToScreenPoint({1 - 4 * 0.5625f, 2 - 4, 0}), {0, 0, 5}, 1e-2f));
}

TEST_F(Cameras, ScreenPointsRaysAndWorldPointsAgree) {
  struct Pose {
    Vector3 pos, euler;
    bool ortho;
  };
  const Pose poses[] = {{{0, 0, -10}, {0, 0, 0}, false},
                        {{3, 5, -2}, {20, -35, 10}, false},
                        {{-4, 1, 8}, {0, 180, 0}, false},
                        {{2, 2, 2}, {45, 30, 0}, true}};
  const Vector3 screens[] = {{540, 960, 10}, {0, 0, 0.5f}, {1080, 1920, 50}, {123, 1700, 3}};
  for (const Pose& pose : poses) {
    Camera* cam = Make(pose.pos, pose.euler);
    cam->orthographic = pose.ortho;
    for (Vector3 s : screens) {
      SCOPED_TRACE(testing::Message()
                   << "camera at " << pose.pos.x << "," << pose.pos.y << "," << pose.pos.z << " ortho "
                   << pose.ortho << ", screen " << s.x << "," << s.y << "," << s.z);
      Vector3 world = cam->ScreenToWorldPoint(s);
      EXPECT_TRUE(Vec3Near(cam->WorldToScreenPoint(world), s, 2e-2f));
      Ray ray = cam->ScreenPointToRay(s);
      EXPECT_NEAR(cam->WorldToScreenPoint(ray.origin).z, cam->nearClipPlane, 1e-3f);
      // For a unit direction, the length of the cross product is the distance from the point to
      // the ray. The tolerance grows with the distance from the origin, as float error does.
      Vector3 along = world - ray.origin;
      // The world point lies on the ray, ahead of its origin.
      EXPECT_NEAR(Vector3::Cross(along, ray.direction).magnitude(), 0.0f, 1e-3f * (1 + along.magnitude()));
      if (s.z > cam->nearClipPlane) {
        EXPECT_GT(Vector3::Dot(along, ray.direction), 0.0f);
      }
    }
    Object::DestroyImmediate(cam->gameObject());
  }
}

TEST_F(Cameras, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  Camera* untagged = Make({}, {}, "Untagged");
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* a = Make({});
  Camera* b = Make({});
  EXPECT_EQ(Camera::main(), a);
  a->SetEnabled(false);
  EXPECT_EQ(Camera::main(), b);
  b->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  a->SetEnabled(true);
  EXPECT_EQ(Camera::main(), a);
  // With a gone, b still exists but sits on an inactive object, so it is neither main nor listed
  // and just the untagged camera remains.
  Object::DestroyImmediate(a->gameObject());
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCameras().size(), 1u);
  EXPECT_EQ(Camera::allCameras()[0], untagged);
}

TEST_F(Cameras, MatricesMatchTheProjection) {
  Camera* cam = Make({1, 2, -3}, {10, 20, 0});
  Vector3 world{2, 3, 5};
  Vector3 view = cam->worldToCameraMatrix().MultiplyPoint(world);
  // Dividing by w gives coordinates from -1 to 1, which the checks below scale to pixels: -1
  // becomes 0, 0 becomes 540 and 1 becomes 1080 across the width.
  glm::vec4 clip = cam->projectionMatrix().m * glm::vec4(view.x, view.y, view.z, 1);
  Vector3 screen = cam->WorldToScreenPoint(world);
  EXPECT_NEAR((clip.x / clip.w + 1) * 0.5f * 1080, screen.x, 1e-2f);
  EXPECT_NEAR((clip.y / clip.w + 1) * 0.5f * 1920, screen.y, 1e-2f);
  EXPECT_NEAR(-view.z, screen.z, 1e-4f);  // GL view space looks down -Z
}

}  // namespace

// Switching a canvas between the screen and a camera's space while elements are being placed.
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "tests/engine/ui/UiFixture.h"

using namespace ui_test;

namespace {

void ExpectAt(const Transform* t, Vector3 at) {
  const Vector3 p = t->position();
  EXPECT_NEAR(p.x, at.x, 1e-2f);
  EXPECT_NEAR(p.y, at.y, 1e-2f);
  EXPECT_NEAR(p.z, at.z, 1e-2f);
}

}  // namespace

TEST_F(UiTest, SwitchingTheRenderModePlacesTheCanvasAtOnce) {
  GameObject* camGo = GameObject::Create("Main Camera");
  camGo->transform()->SetPosition({0, 3, -6});
  auto* cam = camGo->AddComponent<Camera>();
  RectTransform* stick = Element("Stick", root(), {0, 0}, {300, 300});
  Canvas::ForceUpdateCanvases();

  canvas->SwitchRenderMode(RenderMode::ScreenSpaceCamera, cam, 2);
  EXPECT_EQ(canvas->worldCamera.get(), cam);
  EXPECT_EQ(canvas->planeDistance, 2.0f);
  ExpectAt(canvas->transform(), {0, 3, -4});
  const Vector3 s = cam->WorldToScreenPoint(stick->worldCenter());
  EXPECT_NEAR(s.x, 540, 1e-2f);
  EXPECT_NEAR(s.y, 960, 1e-2f);

  // Back on the screen, a position in pixels given at once is kept by the next layout.
  canvas->SwitchRenderMode(RenderMode::ScreenSpaceOverlay);
  EXPECT_EQ(canvas->worldCamera.get(), cam) << "the camera is kept for the next switch";
  ExpectAt(canvas->transform(), {540, 960, 0});
  stick->transform()->SetPosition({810, 480, 0});
  Canvas::ForceUpdateCanvases();
  ExpectAt(stick->transform(), {810, 480, 0});

  // A disabled canvas takes the mode and is placed when it is enabled again.
  canvas->SetEnabled(false);
  canvas->SwitchRenderMode(RenderMode::ScreenSpaceCamera);
  canvas->SetEnabled(true);
  ExpectAt(canvas->transform(), {0, 3, -4});
}

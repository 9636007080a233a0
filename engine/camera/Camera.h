#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A view onto the scene covering the whole screen. It looks along its transform's forward (+Z),
// left-handed, Y up. Screen points are pixels from the bottom-left corner; the z of a screen or
// viewport point is the depth in world units along the camera's forward.
class Camera final : public Behaviour {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height in world units
  int cullingMask = -1;           // layers drawn, one bit per layer
  float depth = 0.0f;             // draw order among cameras, lowest first
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};

  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<Camera>& t);

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  bool IsLayerVisible(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1; }

  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // Rays start on the near plane.
  Ray ViewportPointToRay(Vector3 viewport) const;
  Ray ScreenPointToRay(Vector3 screen) const;

  // GL conventions (right-handed view space looking down -Z), for the renderer.
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;

  // The first enabled camera on an active object tagged "MainCamera", or null.
  static Camera* main();
  // Enabled cameras on active objects, in the order they were enabled.
  static const std::vector<Camera*>& allCameras();

  void OnEnable() override;
  void OnDisable() override;

 private:
  Vector3 ViewportToLocal(Vector3 viewport) const;
};

}  // namespace engine

TETHERED_ENUM_NAMES(engine::CameraClearFlags, {"Skybox", engine::CameraClearFlags::Skybox},
                    {"SolidColor", engine::CameraClearFlags::SolidColor},
                    {"Depth", engine::CameraClearFlags::Depth},
                    {"Nothing", engine::CameraClearFlags::Nothing})

/*
 * Converts points between world, viewport and screen space, and builds the view and projection
 * matrices from the transform and the lens fields. World points pass through camera-local space to
 * viewport coordinates, where 0..1 spans the view, and then to pixels; ViewportToLocal goes the
 * other way, and the rays are built on it. The size is read from Screen at each call, so a resize
 * needs no update here. OnEnable and OnDisable maintain the one list of cameras that main()
 * searches.
 */
#include "engine/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/math/Mathf.h"

namespace engine {
namespace {

// The list is never freed, so a camera disabled during static destruction can still erase itself
// from it.
std::vector<Camera*>& Enabled() {
  static auto* list = new std::vector<Camera*>();
  return *list;
}

// Keeps projections finite for points on the camera's plane.
float SafeDepth(float z) {
  constexpr float kMin = 1e-6f;
  if (std::fabs(z) >= kMin) return z;
  return z < 0 ? -kMin : kMin;
}

}  // namespace

// At least 1, which keeps aspect and the conversions from pixels from dividing by zero.
int Camera::pixelWidth() const { return std::max(Screen::width, 1); }
int Camera::pixelHeight() const { return std::max(Screen::height, 1); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Transform* t = transform();
  Vector3 local = t->rotation().inverse() * (world - t->position());
  if (orthographic) {
    float halfH = orthographicSize, halfW = orthographicSize * aspect();
    return {local.x / (2 * halfW) + 0.5f, local.y / (2 * halfH) + 0.5f, local.z};
  }
  float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  float z = SafeDepth(local.z);
  // With a 90 degree view tanHalf is 1, so a point 10 ahead and 5 up gets y = 5 / 10 * 0.5 + 0.5 =
  // 0.75. The depth is returned unclamped: negative for a point behind the camera.
  return {local.x / (z * tanHalf * aspect()) * 0.5f + 0.5f, local.y / (z * tanHalf) * 0.5f + 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 v = WorldToViewportPoint(world);
  return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

Vector3 Camera::ViewportToLocal(Vector3 v) const {
  float nx = (v.x - 0.5f) * 2.0f, ny = (v.y - 0.5f) * 2.0f;
  if (orthographic) return {nx * orthographicSize * aspect(), ny * orthographicSize, v.z};
  float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  // The offset grows with depth, so at z = 0 every viewport point falls on the camera's own
  // position.
  return {nx * v.z * tanHalf * aspect(), ny * v.z * tanHalf, v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  const Transform* t = transform();
  return t->position() + t->rotation() * ViewportToLocal(viewport);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  return ViewportToWorldPoint({screen.x / pixelWidth(), screen.y / pixelHeight(), screen.z});
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
  const Transform* t = transform();
  // The near distance replaces the given z, which is why ScreenPointToRay can pass 0.
  Vector3 origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
  if (orthographic) return Ray(origin, t->forward());
  return Ray(origin, origin - t->position());
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  return ViewportPointToRay({screen.x / pixelWidth(), screen.y / pixelHeight(), 0});
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform* t = transform();
  Matrix4x4 camToWorld = Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one());
  // The transform's forward is +Z while GL looks down -Z, so a point 5 ahead goes from z = 5 to z
  // = -5.
  Matrix4x4 flip{glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1))};
  return flip * camToWorld.inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
  if (orthographic) {
    float h = orthographicSize, w = orthographicSize * aspect();
    return {glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane)};
  }
  return {glm::perspective(fieldOfView * Mathf::Deg2Rad, aspect(), nearClipPlane, farClipPlane)};
}

Camera* Camera::main() {
  // A camera already marked for destruction can still be in the list, so it is passed over.
  for (Camera* c : Enabled())
    if (c->CompareTag("MainCamera") && !c->destroyRequested()) return c;
  return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() { return Enabled(); }

void Camera::OnEnable() { Enabled().push_back(this); }

void Camera::OnDisable() { std::erase(Enabled(), this); }

void Camera::Reflect(FieldTable<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("depth", &Camera::depth)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("backgroundColor", &Camera::backgroundColor);
}

TETHERED_COMPONENT(Camera)

}  // namespace engine

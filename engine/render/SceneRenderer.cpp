/*
 * Turns the loaded scenes into GL draws once a frame. Render walks the object tree through Gather
 * into a flat list of items and lights, then hands that list to DrawCamera for each active camera,
 * and the overlay UI comes last. DrawCamera filters the list by layer, and items reach the GPU
 * through DrawItem, or DrawSpray for particles. The frame counter ties the caches together: a rope
 * or skinned mesh stamped with the current frame is not built again. Init has to succeed before
 * Render does anything, and Shutdown turns Render back into a no-op.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/Gl.h"
#include <glm/gtc/matrix_inverse.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/fx/Light.h"
#include "engine/fx/Material.h"
#include "engine/fx/SkinnedMeshRenderer.h"
#include "engine/fx/Texture2D.h"
#include "engine/fx/particles/ParticleSystem.h"
#include "engine/input/Input.h"
#include "engine/render/UiRenderer.h"
#include "engine/rope/Rope.h"
#include "engine/rope/RopeRenderer.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  vUv = aUv;
  gl_Position = uViewProj * w;
}
)";

// Soft shading for bright flat colours: a wrapped diffuse term that never goes black, a sky/ground
// ambient, a faint rim so silhouettes read against the sky.
const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uEmission;
uniform float uGloss;
uniform vec3 uEye;
uniform int uPointCount;
uniform vec4 uPointPos[4];
uniform vec4 uPointColor[4];
uniform vec4 uPointDir[4];
out vec4 fragColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 v = normalize(uEye - vWorld);
  float diff = clamp(dot(n, uSunDir) * 0.55 + 0.45, 0.0, 1.0);
  vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5) + uSunColor * diff;
  for (int i = 0; i < uPointCount; ++i) {
    vec3 l = uPointPos[i].xyz - vWorld;
    float d = max(length(l), 1e-4);
    float r = max(uPointPos[i].w, 1e-4);
    float att = clamp(1.0 - (d * d) / (r * r), 0.0, 1.0);
    att *= att;
    float cone = 1.0;
    if (uPointDir[i].w > -1.5) cone = smoothstep(uPointDir[i].w, uPointDir[i].w + 0.05, dot(-l / d, uPointDir[i].xyz));
    light += uPointColor[i].rgb * att * cone * (max(dot(n, l / d), 0.0) * 0.8 + 0.2);
  }
  vec4 albedo = uColor * texture(uTex, vUv);
  float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 3.0) * 0.10;
  // _Glossiness 0 (every matte material) adds nothing; towards 1 a tighter, brighter sun glint.
  vec3 glint = uSunColor * (uGloss * pow(max(dot(n, normalize(uSunDir + v)), 0.0), mix(8.0, 160.0, uGloss)));
  fragColor = vec4(albedo.rgb * light + vec3(rim) + glint + uEmission, albedo.a);
}
)";

// One triangle covers the screen without a vertex buffer: vertex ids 0, 1 and 2 become (-1,-1),
// (3,-1) and (-1,3), and the parts outside the viewport are clipped away.
const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each pixel is unprojected at the near and the far plane, and the line between the two points
// gives its view direction. Above the horizon the colour blends towards the zenith; below it the
// ground colour is reached in full at a direction y of -0.25.
const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uBelow;
out vec4 fragColor;
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  vec3 c = dir.y >= 0.0 ? mix(uHorizon, uZenith, pow(dir.y, 0.6)) : mix(uHorizon, uBelow, min(-dir.y * 4.0, 1.0));
  fragColor = vec4(c, 1.0);
}
)";

glm::vec3 Rgb(Color c) { return {c.r, c.g, c.b}; }

// Stands in for a missing material on mesh and rope items. It is built on first use and never
// freed, so items may hold a bare pointer to it with an empty keepMaterial.
const Material& DefaultMaterial() {
  static const Material* m = [] {
    auto* mat = new Material();
    mat->color = Color{0.85f, 0.85f, 0.88f, 1.0f};
    return mat;
  }();
  return *m;
}

// White with alpha falling smoothly from the centre to nothing at the rim: the sprite of a spray
// that has no texture of its own.
std::shared_ptr<Texture2D> MakeSoftSprite() {
  // The image lives in CPU memory only; DrawSpray asks the texture cache for its GL texture.
  auto tex = std::make_shared<Texture2D>();
  tex->SetName("Soft Particle");
  const int size = 64;
  tex->width = tex->height = size;
  tex->pixels.resize(static_cast<std::size_t>(size * size * 4));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Samples at pixel centres so the sprite is symmetric: column 0 maps to about -0.984 and
      // column 63 to +0.984.
      const float dx = (static_cast<float>(x) + 0.5f) / (size * 0.5f) - 1.0f;
      const float dy = (static_cast<float>(y) + 0.5f) / (size * 0.5f) - 1.0f;
      // Corners lie further than 1 from the centre, so the clamp is what keeps their alpha at zero
      // instead of negative.
      const float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      // A flat core with a soft edge reads as a droplet rather than a haze.
      const float alpha = std::clamp(a * 2.5f, 0.0f, 1.0f);
      std::uint8_t* px = &tex->pixels[static_cast<std::size_t>((y * size + x) * 4)];
      px[0] = px[1] = px[2] = 255;
      // A smoothstep curve rounds off both ends of the ramp. At distance 0.8, a is 0.2 and alpha
      // 0.5, which gives 0.5 again and is stored as 128; within distance 0.6 the sprite is fully
      // opaque.
      px[3] = static_cast<std::uint8_t>(std::lround(alpha * alpha * (3.0f - 2.0f * alpha) * 255.0f));
    }
  return tex;
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

constexpr int kRopeSides = 10;

// The distance of the nearest screen canvas placed in front of `cam`; minus infinity for none.
float NearestCanvasPlane(const Camera& cam) {
  // Infinity marks that no canvas has matched yet. A plane closer than the near clip plane counts
  // as lying on it.
  float nearest = std::numeric_limits<float>::infinity();
  for (const Canvas* c : Canvas::allCanvases())
    if (c && c->isActiveAndEnabled() && c->isRootCanvas() && c->renderMode == RenderMode::ScreenSpaceCamera &&
        c->worldCamera.get() == &cam)
      nearest = std::min(nearest, std::max(c->planeDistance, cam.nearClipPlane));
  // With no canvas the result must be below every depth, so that DrawCamera's test for items in
  // front of the UI fails for all of them and they are drawn in the first pass.
  return std::isinf(nearest) ? -std::numeric_limits<float>::infinity() : nearest;
}

}  // namespace

// One draw of one material slot, one rope or one spray, so a mesh with three slots makes three
// items. The pointers are bare and are collected anew each frame by Gather. Only a spray may have
// a null material; DrawItem dereferences it without a check.
struct SceneRenderer::Item {
  Renderer* renderer = nullptr;
  const MeshRenderer* meshRenderer = nullptr;
  const SkinnedMeshRenderer* skinned = nullptr;
  const RopeRenderer* ropeRenderer = nullptr;
  const Rope* rope = nullptr;
  const ParticleSystem* spray = nullptr;
  int sortingOrder = 0;
  const Material* material = nullptr;
  std::shared_ptr<Material> keepMaterial;  // the material may be replaced while we draw
  int subMesh = 0;
  int layer = 0;
  // Ropes keep this identity matrix because their tube is built straight from the particle
  // positions.
  glm::mat4 model{1.0f};
  Vector3 center;
  bool transparent = false;
  // Distance along the view direction, positive in front of the camera. DrawCamera overwrites it
  // for every camera, and only for transparent items.
  float depth = 0;
};

// The lights one camera sees, laid out like the lit shader's uniforms. With no sun the colour
// stays black, so the default direction adds nothing. Only the first `points` entries of the
// arrays are filled and uploaded; their size must match the shader's arrays of 4.
struct SceneRenderer::Lights {
  glm::vec3 sunDir{0.3f, 0.8f, -0.5f};
  glm::vec3 sunColor{0.0f};
  int points = 0;
  glm::vec4 pos[4], color[4], dir[4];
};

// Defined here and not in the header, because the members need the complete types of UiRenderer
// and Item, which the header only declares.
SceneRenderer::SceneRenderer() = default;
SceneRenderer::~SceneRenderer() = default;

// Any one sign is enough: an alpha below 0.999, a telling word anywhere in the shader name (case
// matters), or the mode value. The answer picks the pass an item goes into.
bool SceneRenderer::IsTransparent(const Material& m) {
  if (m.color.a < 0.999f) return true;
  const std::string& s = m.shader;
  if (s.find("Transparent") != std::string::npos || s.find("Fade") != std::string::npos ||
      s.find("Sprite") != std::string::npos || s.find("UI") != std::string::npos)
    return true;
  // The standard shader's rendering mode: 2 fade, 3 transparent.
  auto it = m.floats.find("_Mode");
  // The mode is stored as a float, so the limit sits between 1 and 2: modes 0 and 1 stay opaque.
  return it != m.floats.end() && it->second >= 1.5f;
}

// Stops at the first failure with the reason in `error`. ready_ is set last, so after a failed
// Init, Render returns at once.
bool SceneRenderer::Init(std::string& error) {
  if (!lit_.Build("lit", kLitVertex, kLitFragment, error)) return false;
  if (!sky_.Build("sky", kSkyVertex, kSkyFragment, error)) return false;
  if (!quads_.Init(error)) return false;
  // The sky has no vertex attributes, but a core profile context still requires a vertex array to
  // be bound for drawing.
  glGenVertexArrays(1, &skyVao_);
  const char* files[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
  for (int i = 0; i < 2; ++i)
    if (!fonts_[i].Load(files[i], error)) {
      error += " (Debian package fonts-dejavu-core)";
      return false;
    }
  // The array index is the PrimitiveType value, and MeshFor looks meshes up with the same cast.
  for (int p = 0; p < 6; ++p) primitives_[p].Upload(PrimitiveMeshes::Build(static_cast<PrimitiveType>(p)));
  // Shutdown keeps this image, so a later Init reuses it.
  if (!softSprite_) softSprite_ = MakeSoftSprite();
  ui_ = std::make_unique<UiRenderer>(*this);
  ready_ = true;
  return true;
}

// Clearing ready_ first makes a second call harmless. The UI renderer goes before the rest because
// it was built on this renderer.
void SceneRenderer::Shutdown() {
  if (!ready_) return;
  ready_ = false;
  ui_.reset();
  for (auto& p : primitives_) p = GpuMesh();
  assetMeshes_.clear();
  dynamicMeshes_.clear();
  textures_.Clear();
  for (auto& f : fonts_) f.ReleaseTexture();
  if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
  skyVao_ = 0;
  quads_.Release();
  lit_.Release();
  sky_.Release();
}

// Rebuilds the item and light lists for the whole frame, independent of any camera; culling by
// layer comes later. An explicit stack replaces recursion, so deep hierarchies do not use up the
// call stack.
void SceneRenderer::Gather() {
  items_.clear();
  lights_.clear();
  std::vector<GameObject*> stack;
  for (Scene* scene : SceneManager::loadedScenes()) {
    if (!scene) continue;
    auto roots = scene->GetRootGameObjects();
    // Pushed backwards so that a scene's first root is popped before its siblings. The order
    // matters, since the later stable sort keeps it for ties.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
  }
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    // Skipping here also skips the children, as they are pushed only at the end of the loop body.
    if (!go->activeInHierarchy() || go->destroyRequested()) continue;
    for (const auto& c : go->components()) {
      if (auto* light = dynamic_cast<Light*>(c.get())) {
        if (light->enabled()) lights_.push_back(light);
        continue;
      }
      if (auto* spray = dynamic_cast<ParticleSystem*>(c.get())) {
        const auto& particles = spray->particles();
        if (!spray->enabled() || particles.empty()) continue;
        Item item;
        item.spray = spray;
        item.layer = go->layer;
        item.transparent = true;
        // The centre is the mean of the particles with finite positions: x values of 0, 4 and NaN
        // give 2. If none are finite the object's own position is used, so the sort never sees a
        // NaN from bad particles.
        Vector3 sum;
        int counted = 0;
        for (const Particle& p : particles)
          if (Finite(p.position)) {
            sum += p.position;
            ++counted;
          }
        item.center = counted ? sum * (1.0f / static_cast<float>(counted)) : go->transform()->position();
        // A disabled lender is ignored: the sorting order stays 0 and the material null, which
        // DrawSpray reads as a white tint with the soft sprite.
        if (Renderer* lender = go->GetComponent<Renderer>(); lender && lender->enabled()) {
          item.keepMaterial = lender->sharedMaterial();
          item.sortingOrder = lender->sortingOrder;
        }
        item.material = item.keepMaterial.get();
        items_.push_back(std::move(item));
        continue;
      }
      auto* r = dynamic_cast<Renderer*>(c.get());
      if (!r || !r->enabled()) continue;
      if (auto* rr = dynamic_cast<RopeRenderer*>(r)) {
        const Rope* rope = rr->rope();
        // A tube needs at least one span, hence two particles.
        if (!rope || !rope->enabled() || rope->particlePositions().size() < 2) continue;
        const auto& p = rope->particlePositions();
        Item item;
        item.renderer = rr;
        item.ropeRenderer = rr;
        item.rope = rope;
        item.layer = go->layer;
        item.sortingOrder = rr->sortingOrder;
        // A centre that is not a number would break the back-to-front sort.
        item.center = Finite(p[p.size() / 2]) ? p[p.size() / 2] : go->transform()->position();
        item.keepMaterial = rr->sharedMaterial();
        item.material = item.keepMaterial ? item.keepMaterial.get() : &DefaultMaterial();
        item.transparent = IsTransparent(*item.material);
        items_.push_back(std::move(item));
        continue;
      }
      auto* mr = dynamic_cast<MeshRenderer*>(r);
      auto* sk = dynamic_cast<SkinnedMeshRenderer*>(r);
      int slots = 0;
      if (mr) {
        if (mr->mesh.empty()) continue;
        // A mesh that reports no sub-meshes still gets one slot, so it is drawn.
        slots = mr->mesh.primitive ? 1 : std::max(1, mr->mesh.asset->subMeshCount());
      } else if (sk) {
        if (!sk->sharedMesh) continue;
        slots = std::max(1, sk->sharedMesh->subMeshCount());
      } else {
        continue;
      }
      Item base;
      base.renderer = r;
      base.meshRenderer = mr;
      base.skinned = sk;
      base.layer = go->layer;
      base.sortingOrder = r->sortingOrder;
      base.model = go->transform()->localToWorldMatrix().m;
      base.center = go->transform()->position();
      for (int s = 0; s < slots; ++s) {
        Item item = base;
        item.subMesh = s;
        const auto& mats = r->sharedMaterials;
        // Slots past the material list reuse the last material, as the art tools do.
        if (!mats.empty())
          item.keepMaterial = mats[std::min<std::size_t>(static_cast<std::size_t>(s), mats.size() - 1)];
        item.material = item.keepMaterial ? item.keepMaterial.get() : &DefaultMaterial();
        item.transparent = IsTransparent(*item.material);
        items_.push_back(std::move(item));
      }
    }
    const auto& children = go->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
  }
}

void SceneRenderer::Render(int drawableWidth, int drawableHeight) {
  if (!ready_) return;
  // Raised before anything is drawn, so the first frame is 1. New cache entries start at 0 and
  // therefore always count as out of date.
  ++frame_;
  stats_ = {};
  Gather();

  // glClear obeys both the scissor box and the depth mask. The scissor test goes off so the bars
  // around the picture are cleared to black too, and depth writes go on so the depth buffer is
  // really cleared.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, drawableWidth, drawableHeight);
  glClearColor(0, 0, 0, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  viewport_ = Viewport::Fit(drawableWidth, drawableHeight, Screen::width, Screen::height);
  glViewport(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
  glScissor(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
  // From here on, the clears made for each camera stay inside the fitted picture and leave the
  // bars black.
  glEnable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);  // imported and built meshes do not agree on winding; shading is two-sided enough

  // Layouts follow the screen and the cameras as they are now, after the frame moved them.
  Canvas::ForceUpdateCanvases();
  std::vector<Camera*> cams;
  for (Camera* c : Camera::allCameras())
    if (c && c->isActiveAndEnabled() && !c->destroyRequested()) cams.push_back(c);
  // Cameras with a higher depth draw later and so on top; equal depths keep their order in the
  // camera list.
  std::stable_sort(cams.begin(), cams.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  if (cams.empty()) {
    // Nothing looks at the world: a plain background under whatever overlay UI there is.
    glClearColor(kSkyHorizon.r, kSkyHorizon.g, kSkyHorizon.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (Camera* cam : cams) DrawCamera(*cam);
  stats_.cameras = static_cast<int>(cams.size());

  // The batch's counter is shared by sprays, camera UI and overlay UI. Each user resets it first
  // and adds it to the stats afterwards, otherwise calls would be counted twice.
  quads_.ResetStats();
  ui_->DrawOverlay();
  stats_.uiGraphics += ui_->graphicsDrawn();
  stats_.drawCalls += quads_.drawCalls();

  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);

  // Forget GPU copies nobody draws any more.
  std::erase_if(dynamicMeshes_, [this](const auto& e) { return frame_ - e.second.lastFrame > 120; });
  std::erase_if(assetMeshes_, [](const auto& e) { return e.second.asset.expired(); });
  if (frame_ % 60 == 0) textures_.Collect();
}

void SceneRenderer::DrawSky(const glm::mat4& viewProj, const Camera&) {
  // Without depth test or writes the sky only paints colour, and everything drawn later lands in
  // front of it. DrawCamera turns both back on before the opaque pass.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  sky_.Use();
  sky_.Set("uInvViewProj", glm::inverse(viewProj));
  sky_.Set("uZenith", Rgb(kSkyZenith));
  sky_.Set("uHorizon", Rgb(kSkyHorizon));
  sky_.Set("uBelow", Rgb(kSkyBelow));
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  ++stats_.drawCalls;
}

// Returns the rope's tube, built from this frame's particle positions on the first request and
// shared by later ones. A bad radius or particle produces an empty mesh, which DrawItem skips.
GpuMesh* SceneRenderer::RopeMesh(const RopeRenderer& renderer, const Rope& rope) {
  // Built once a frame however many cameras see it.
  DynamicMesh& dm = dynamicMeshes_[renderer.GetInstanceID()];
  if (dm.lastFrame == frame_) return &dm.gpu;
  dm.lastFrame = frame_;
  const auto& particles = rope.particlePositions();
  const float radius = rope.particleRadius;
  const bool drawable = std::isfinite(radius) && radius > 0 &&
                        std::all_of(particles.begin(), particles.end(), [](Vector3 p) { return Finite(p); });
  if (drawable) {
    // A few pieces per span smooth the bends; long ropes have short spans and need fewer.
    const int spans = static_cast<int>(particles.size()) - 1;
    // The number of pieces falls as spans grow: up to 64 spans get 4 each, 100 spans get 2, and
    // more than 128 get 1.
    PrimitiveMeshes::SmoothCurve(particles, std::clamp(256 / std::max(spans, 1), 1, 4), ropeCurve_);
    ShapeRope(ropeCurve_, renderer.bulge(), radius, ropeShaped_, ropeRadii_);
    PrimitiveMeshes::Tube(ropeShaped_, ropeRadii_, kRopeSides, ropeMesh_);
  } else {
    ropeCurve_.clear();
    PrimitiveMeshes::Tube(ropeCurve_, 0, kRopeSides, ropeMesh_);  // empty: nothing to draw
  }
  dm.gpu.Upload(ropeMesh_, true);
  return &dm.gpu;
}

// Writes matching lists, one radius for each point. Without a visible bulge the curve is copied
// with a constant radius; otherwise extra points are added only on pieces the bulge touches, and
// the original points all stay.
void SceneRenderer::ShapeRope(const std::vector<Vector3>& curve, const RopeRenderer::Bulge& bulge,
                              float radius, std::vector<Vector3>& points, std::vector<float>& radii) {
  points.clear();
  radii.clear();
  float length = 0;
  for (std::size_t i = 1; i < curve.size(); ++i) length += Vector3::Distance(curve[i - 1], curve[i]);
  // Written as a negated comparison so a NaN length also takes the plain path. It also protects
  // the divisions by length below.
  if (!bulge.visible() || !(length > 1e-6f)) {
    points = curve;
    radii.assign(curve.size(), radius);
    return;
  }
  // The curve's pieces are too long for a short bulge: the pieces it covers (its fillets reach a
  // little past its range) are cut into enough rings for a round outline.
  const float from = (bulge.position - bulge.range * 0.6f) * length,
              to = (bulge.position + bulge.range * 0.6f) * length;
  // Aims for 24 rings over the bulge's range; the floor keeps the step from reaching zero when the
  // range is tiny.
  const float step = std::max(bulge.range * length / 24.0f, 1e-4f);
  float along = 0;
  for (std::size_t i = 0; i < curve.size(); ++i) {
    points.push_back(curve[i]);
    radii.push_back(radius * bulge.ScaleAt(along / length));
    // The last point has no piece after it, so reading i + 1 must stop here.
    if (i + 1 == curve.size()) break;
    const float piece = Vector3::Distance(curve[i], curve[i + 1]);
    if (along + piece > from && along < to && piece > step) {
      // A piece of 0.6 with a step of 0.25 gets 3 cuts, so new rings at one third and two thirds.
      // The cap bounds the vertex count of a single piece.
      const int cuts = std::min(static_cast<int>(std::ceil(piece / step)), 256);
      // Starts at 1 and stops before `cuts` because the outer loop already adds both ends of the
      // piece; a repeated point would make a ring of zero length.
      for (int k = 1; k < cuts; ++k) {
        const float f = static_cast<float>(k) / static_cast<float>(cuts);
        points.push_back(Vector3::LerpUnclamped(curve[i], curve[i + 1], f));
        radii.push_back(radius * bulge.ScaleAt((along + piece * f) / length));
      }
    }
    along += piece;
  }
}

// Finds the GPU mesh for a rope, primitive, asset or skinned item, uploading it if needed. The
// pointer belongs to this renderer's caches, and null means there is nothing to draw.
GpuMesh* SceneRenderer::MeshFor(const Item& item) {
  if (item.ropeRenderer) return RopeMesh(*item.ropeRenderer, *item.rope);
  if (item.meshRenderer) {
    const MeshSource& src = item.meshRenderer->mesh;
    if (src.primitive) return &primitives_[static_cast<int>(*src.primitive)];
    if (!src.asset) return nullptr;
    AssetMesh& am = assetMeshes_[src.asset.get()];
    // The key is a bare address, which a new mesh can reuse after the old one is freed. Comparing
    // the weak reference catches that, and also a fresh entry, whose lock gives null.
    if (am.asset.lock() != src.asset) {
      am.asset = src.asset;
      am.gpu.Upload(PrimitiveMeshes::FromMesh(*src.asset));
    }
    return &am.gpu;
  }
  if (item.skinned && item.skinned->sharedMesh) {
    // Blend shapes move the vertices, so each skinned renderer has its own copy, rebuilt when its
    // first slot is drawn in a frame.
    DynamicMesh& dm = dynamicMeshes_[item.skinned->GetInstanceID()];
    if (dm.lastFrame != frame_) {
      dm.gpu.Upload(PrimitiveMeshes::FromMesh(*item.skinned->sharedMesh, item.skinned->blendShapeWeights()),
                    true);
      dm.lastFrame = frame_;
    }
    return &dm.gpu;
  }
  return nullptr;
}

void SceneRenderer::DrawItem(const Item& item, const glm::mat4& viewProj, const Lights& L, Vector3 eye) {
  GpuMesh* mesh = MeshFor(item);
  if (!mesh || mesh->empty()) return;
  const Material& m = *item.material;
  lit_.Use();
  lit_.Set("uModel", item.model);
  lit_.Set("uViewProj", viewProj);
  // The inverse transpose keeps normals perpendicular to the surface under uneven scale: a scale
  // of (2, 1, 1) multiplies normals by (0.5, 1, 1).
  glUniformMatrix3fv(glGetUniformLocation(lit_.id(), "uNormalMat"), 1, GL_FALSE,
                     &glm::inverseTranspose(glm::mat3(item.model))[0][0]);
  lit_.Set("uColor", glm::vec4(m.color.r, m.color.g, m.color.b, m.color.a));
  auto emission = m.colors.find("_EmissionColor");
  lit_.Set("uEmission", emission == m.colors.end() ? glm::vec3(0) : Rgb(emission->second));
  lit_.Set("uGloss", std::clamp(m.GetFloat("_Glossiness"), 0.0f, 1.0f));
  lit_.Set("uSunDir", L.sunDir);
  lit_.Set("uSunColor", L.sunColor);
  lit_.Set("uSkyAmbient", glm::vec3(0.68f, 0.70f, 0.74f));
  lit_.Set("uGroundAmbient", glm::vec3(0.50f, 0.48f, 0.46f));
  lit_.Set("uEye", eye.glm());
  lit_.Set("uPointCount", L.points);
  lit_.SetArray("uPointPos", L.pos, L.points);
  lit_.SetArray("uPointColor", L.color, L.points);
  lit_.SetArray("uPointDir", L.dir, L.points);
  lit_.Set("uTex", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, textures_.Get(m.mainTexture));
  // Gather gives a primitive a single item, so it passes -1 in place of a slot number.
  mesh->Draw(item.meshRenderer && item.meshRenderer->mesh.primitive ? -1 : item.subMesh);
  ++stats_.drawCalls;
  ++stats_.meshesDrawn;
}

// Sorts the spray's particles for this camera and draws them as one batch of quads. Sorting is
// within this spray only; DrawCamera places the spray as a whole among the other transparent
// items.
void SceneRenderer::DrawSpray(const Item& item, const glm::mat4& viewProj, const glm::mat4& view,
                              const Camera& cam) {
  const std::vector<Particle>& particles = item.spray->particles();
  sprayOrder_.clear();
  for (std::size_t i = 0; i < particles.size(); ++i) {
    const Particle& p = particles[i];
    if (!Finite(p.position) || !std::isfinite(p.size) || p.size <= 0) continue;
    // The camera looks down negative z in view space, so the sign is flipped: a view z of -5
    // becomes a depth of 5.
    sprayOrder_.push_back({-(view * glm::vec4(p.position.glm(), 1)).z, static_cast<std::uint32_t>(i)});
  }
  // Back to front; equal depths keep emission order so a frame draws like the last one.
  std::sort(sprayOrder_.begin(), sprayOrder_.end(), [](const SprayEntry& a, const SprayEntry& b) {
    return a.depth != b.depth ? a.depth > b.depth : a.index < b.index;
  });
  const Material* m = item.material;
  const Color tint = m ? m->color : Color::white();
  const unsigned texture = textures_.Get(m && m->mainTexture ? m->mainTexture : softSprite_);
  // Building the corners from the camera's own axes turns every sprite parallel to the picture
  // plane.
  const Vector3 right = cam.transform()->right(), up = cam.transform()->up();

  quads_.ResetStats();
  quads_.Begin(viewProj);
  for (const SprayEntry& e : sprayOrder_) {
    const Particle& p = particles[e.index];
    // Half the size on each side of the centre, so a particle of size 2 reaches 1 unit each way.
    const Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
    const Color c{p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a};
    const QuadVertex corners[4] = {{p.position - r - u, {0, 0}, c},
                                   {p.position - r + u, {0, 1}, c},
                                   {p.position + r + u, {1, 1}, c},
                                   {p.position + r - u, {1, 0}, c}};
    quads_.Add(texture, corners);
  }
  // The quads must be drawn now, before the next transparent item, or the back-to-front order
  // would be lost.
  quads_.End();
  stats_.drawCalls += quads_.drawCalls();
  stats_.particlesDrawn += static_cast<int>(sprayOrder_.size());
}

// Draws one camera in a fixed order: clear, opaque items, transparent items behind the UI plane,
// the camera's UI, then transparent items in front of it. It reads the lists made by Gather and
// changes only the items' depth.
void SceneRenderer::DrawCamera(Camera& cam) {
  const glm::mat4 view = cam.worldToCameraMatrix().m;
  const glm::mat4 proj = cam.projectionMatrix().m;
  const glm::mat4 viewProj = proj * view;
  const Vector3 eye = cam.transform()->position();

  // Every clearing case turns depth writes on first, since glClear skips the depth buffer while
  // they are off. The skybox case needs no colour clear because the sky covers every pixel; the
  // last two keep the picture of earlier cameras.
  switch (cam.clearFlags) {
    case CameraClearFlags::Skybox:
      glDepthMask(GL_TRUE);
      glClear(GL_DEPTH_BUFFER_BIT);
      DrawSky(viewProj, cam);
      break;
    case CameraClearFlags::SolidColor:
      glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1);
      glDepthMask(GL_TRUE);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Depth:
      glDepthMask(GL_TRUE);
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }

  Lights L;
  bool haveSun = false;
  for (Light* light : lights_) {
    if (!cam.IsLayerVisible(light->gameObject()->layer)) continue;
    const Transform* t = light->transform();
    const glm::vec3 c = Rgb(light->color) * std::max(light->intensity, 0.0f);
    if (light->type == LightType::Directional) {
      if (haveSun) continue;  // one sun; further directional lights are ignored
      haveSun = true;
      // The light shines along its forward axis, while the shader expects the direction towards
      // the sun.
      L.sunDir = glm::normalize(-t->forward().glm());
      L.sunColor = c * 0.55f;
    } else if (L.points < 4) {
      // Point and spot lights share four places, filled in the order Gather found them; later ones
      // are left out for this camera.
      const int i = L.points++;
      L.pos[i] = glm::vec4(t->position().glm(), std::max(light->range, 0.0f));
      L.color[i] = glm::vec4(c, 1);
      // A spot angle of 60 degrees stores cos 30, about 0.866, as the cone's outer edge. Other
      // lights store -2, which no cosine can reach and which the shader's test against -1.5 takes
      // as no cone.
      const float cosHalf =
          light->type == LightType::Spot ? std::cos(light->spotAngle * 0.5f * 3.14159265f / 180.0f) : -2.0f;
      L.dir[i] = glm::vec4(t->forward().glm(), cosHalf);
    }
  }

  // These hold pointers into items_, which must not grow or shrink until this camera is finished.
  std::vector<const Item*> opaque, transparent;
  for (Item& item : items_) {
    if (!cam.IsLayerVisible(item.layer)) continue;
    if (item.transparent) {
      item.depth = -(view * glm::vec4(item.center.glm(), 1)).z;
      transparent.push_back(&item);
    } else {
      opaque.push_back(&item);
    }
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  for (const Item* item : opaque) DrawItem(*item, viewProj, L, eye);

  // Back to front, a renderer's sorting order first.
  std::stable_sort(transparent.begin(), transparent.end(), [](const Item* a, const Item* b) {
    // Sorting order outranks distance: an item of order 0 at 2 units is drawn before one of order
    // 1 at 10 units.
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->depth > b->depth;
  });
  glEnable(GL_BLEND);
  // Alpha has its own factors so coverage builds up properly: a 0.5 layer over alpha 0 gives 0.5,
  // where the colour factors would give 0.25.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Depth testing stays on, so opaque objects still hide transparent ones, but transparent ones do
  // not hide each other.
  glDepthMask(GL_FALSE);
  // A screen canvas of this camera is a flat transparent layer at its plane: what is nearer than
  // the nearest such plane (a celebration effect in front of a panel) is drawn after the UI.
  const float uiDepth = NearestCanvasPlane(cam);
  auto drawTransparent = [&](const Item* item) {
    if (item->spray)
      DrawSpray(*item, viewProj, view, cam);
    else
      DrawItem(*item, viewProj, L, eye);
  };
  // This test is the exact opposite of the one after the UI, so each item is drawn once. With the
  // plane at 10, items at 12 and 10 go here and one at 8 goes after the UI.
  for (const Item* item : transparent)
    if (!(item->depth < uiDepth)) drawTransparent(item);

  quads_.ResetStats();
  ui_->DrawForCamera(cam, viewProj);
  stats_.uiGraphics += ui_->graphicsDrawn();
  stats_.drawCalls += quads_.drawCalls();

  // Sets the state again so the second transparent pass does not depend on what the UI drawing
  // left behind.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (const Item* item : transparent)
    if (item->depth < uiDepth) drawTransparent(item);
  // Leaves depth writes on, so a later depth clear is not masked out.
  glDepthMask(GL_TRUE);
}

}  // namespace engine

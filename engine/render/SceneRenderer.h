#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/fx/MeshRenderer.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/QuadBatch.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Viewport.h"
#include "engine/rope/RopeRenderer.h"

namespace engine {

class Camera;
class Light;
class Material;
class ParticleSystem;
class Renderer;
class Rope;
class Texture2D;
class UiRenderer;

struct RenderStats {
  int cameras = 0;
  int meshesDrawn = 0;  // ropes included
  int particlesDrawn = 0;
  int drawCalls = 0;
  int uiGraphics = 0;
};

// Draws a frame of the loaded scenes from the engine's data: every enabled camera by depth (its
// clear, its culling mask), the mesh renderers with their materials under one directional light
// plus ambient and up to four point lights, the rope renderers' ropes as lit tubes through their
// particles (swollen where their material's bulge is, see RopeRenderer), then
// transparent materials and particle sprays (camera-facing sprites) back to front, then the UI
// canvases (camera ones inside their camera's pass, overlay ones on top by sorting order). The
// logical screen (Screen::width x height) is fitted into the drawable with bars if the aspects
// differ. Every call needs the GL context current.
//
// A spray has no material of its own; a renderer on its object lends it its first material
// (tint and texture) and its sorting order. Without one it is drawn with a soft round sprite.
class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Compiles the shaders and loads the fonts; false with the reason in `error`.
  bool Init(std::string& error);
  void Render(int drawableWidth, int drawableHeight);
  // Frees the GL objects while the context is still current.
  void Shutdown();

  const Viewport& viewport() const { return viewport_; }
  const RenderStats& stats() const { return stats_; }

  // Colours of the sky drawn by cameras that clear to the skybox.
  static constexpr Color kSkyZenith{0.42f, 0.70f, 0.96f};
  static constexpr Color kSkyHorizon{0.80f, 0.92f, 1.0f};
  static constexpr Color kSkyBelow{0.93f, 0.90f, 0.84f};

  // Whether a material draws blended (after the opaque pass, without writing depth).
  static bool IsTransparent(const Material& m);

  // Font by style: 0 regular, 1 bold (italic styles fall back to these).
  FontAtlas& font(int style) { return fonts_[style == 1 ? 1 : 0]; }
  QuadBatch& quads() { return quads_; }
  TextureCache& textures() { return textures_; }

 private:
  struct Item;
  struct Lights;
  void Gather();
  void DrawCamera(Camera& cam);
  void DrawSky(const glm::mat4& viewProj, const Camera& cam);
  void DrawItem(const Item& item, const glm::mat4& viewProj, const Lights& lights, Vector3 eye);
  void DrawSpray(const Item& item, const glm::mat4& viewProj, const glm::mat4& view, const Camera& cam);
  GpuMesh* MeshFor(const Item& item);
  GpuMesh* RopeMesh(const RopeRenderer& renderer, const Rope& rope);
  // The tube's centre line and its radius at each point: the bulge's stretch of the curve is cut
  // finer so its outline is round.
  static void ShapeRope(const std::vector<Vector3>& curve, const RopeRenderer::Bulge& bulge, float radius,
                        std::vector<Vector3>& points, std::vector<float>& radii);

  ShaderProgram lit_;
  ShaderProgram sky_;
  unsigned skyVao_ = 0;
  QuadBatch quads_;
  TextureCache textures_;
  FontAtlas fonts_[2];
  std::unique_ptr<UiRenderer> ui_;

  GpuMesh primitives_[6];
  struct AssetMesh {
    std::weak_ptr<Mesh> asset;
    GpuMesh gpu;
  };
  std::unordered_map<const Mesh*, AssetMesh> assetMeshes_;
  struct DynamicMesh {
    GpuMesh gpu;
    int lastFrame = 0;
  };
  std::unordered_map<int, DynamicMesh> dynamicMeshes_;  // by renderer instance id
  // Scratch for the per-frame rope and spray geometry, kept so a frame does not allocate.
  std::vector<Vector3> ropeCurve_, ropeShaped_;
  std::vector<float> ropeRadii_;
  MeshData ropeMesh_;
  struct SprayEntry {
    float depth;
    std::uint32_t index;
  };
  std::vector<SprayEntry> sprayOrder_;
  std::shared_ptr<Texture2D> softSprite_;

  std::vector<Item> items_;
  std::vector<Light*> lights_;
  Viewport viewport_;
  RenderStats stats_;
  int frame_ = 0;
  bool ready_ = false;
};

}  // namespace engine

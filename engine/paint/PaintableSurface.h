#pragma once
#include "engine/core/Component.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/io/FieldTableFwd.h"
#include "engine/math/Color.h"
#include "engine/paint/PaintCanvas.h"
#include "engine/paint/SurfaceMapper.h"

namespace engine {

// A surface that brushes paint: a texture of `width` x `height` texels laid over the uvs of its
// object's MeshRenderer (a built-in shape or a mesh asset), which draws with it as the main
// texture of its own material instance. The texture starts as that material's texture when it has
// one, else filled with `initialColor`. Painting is the same with or without a window; the window
// uploads the texture again whenever it changed.
//
// A brush touches the surface where its sphere reaches the surface's collider (on this object or
// under it); the contact is the nearest point of the mesh's triangles, and its uv says where the
// texture is painted.
class PaintableSurface : public Behaviour {
 public:
  // At most 2048 a side (16 MB of texels).
  int width = 256;
  int height = 256;
  Color initialColor = Color::white();

  // Made on first use, so brushes and counters may reach it before this wakes.
  PaintCanvas& canvas();
  // Maps a world point to the nearest point of the mesh. False without a mesh with uvs.
  bool MapPoint(Vector3 world, SurfaceHit& hit);
  // Paints `tip` where the surface is within its radius of `to` (the tip shrinks to the circle
  // where the brush's sphere cuts the surface); `continuing` draws the stroke on from `from`, where
  // the brush touched the surface the frame before. Returns how many texels changed.
  int Paint(Vector3 from, Vector3 to, bool continuing, const BrushTip& tip);
  // Back to the starting texture; counters are counted again.
  void Clear();

  void Awake() override;

  TETHERED_BASE(Behaviour);
  static void Reflect(FieldTable<PaintableSurface>& t);

 private:
  void Prepare();
  void UpdateMesh();
  void StartingTexture();

  PaintCanvas canvas_;
  Texture2D start_;
  SurfaceMapper mapper_;
  MeshSource mesh_;
  bool prepared_ = false;
};

}  // namespace engine

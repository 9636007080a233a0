/*
 * Turns a brush's world positions into strokes on a canvas and shows that canvas through the
 * object's MeshRenderer. Whichever of Awake, canvas, MapPoint, Paint or Clear runs first builds
 * the canvas and the starting texture that Clear goes back to. Paint maps the stroke's end to the
 * nearest mesh triangle, takes that triangle's texel-to-world frame and hands the stroke to the
 * canvas in texels.
 */
#include "engine/paint/PaintableSurface.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/ComponentRegistry.h"
#include "engine/io/FieldTable.h"
#include "engine/render/PrimitiveMeshes.h"

namespace engine {

void PaintableSurface::Reflect(FieldTable<PaintableSurface>& t) {
  t.Field("width", &PaintableSurface::width).Range(1, 2048);
  t.Field("height", &PaintableSurface::height).Range(1, 2048);
  t.Field("initialColor", &PaintableSurface::initialColor);
}

TETHERED_COMPONENT(PaintableSurface)

void PaintableSurface::Awake() { Prepare(); }

PaintCanvas& PaintableSurface::canvas() {
  Prepare();
  return canvas_;
}

void PaintableSurface::Prepare() {
  if (prepared_) return;
  prepared_ = true;
  canvas_.Reset(width, height, Rgba8::From(initialColor));
  StartingTexture();
  start_.width = canvas_.width();
  start_.height = canvas_.height();
  start_.pixels = canvas_.texture()->pixels;
  UpdateMesh();
}

void PaintableSurface::StartingTexture() {
  auto* renderer = GetComponent<MeshRenderer>();
  if (!renderer) return;
  std::shared_ptr<Material> m = renderer->material();
  // The old texture must be read before the next line puts the canvas's own texture in its place.
  if (m->mainTexture && m->mainTexture != canvas_.texture()) canvas_.CopyFrom(*m->mainTexture);
  m->mainTexture = canvas_.texture();
}

void PaintableSurface::UpdateMesh() {
  auto* renderer = GetComponent<MeshRenderer>();
  const MeshSource source = renderer ? renderer->mesh : MeshSource{};
  // A mapper without triangles is filled again even when the source is unchanged.
  if (source == mesh_ && mapper_.triangleCount() > 0) return;
  mesh_ = source;
  // A mesh without uvs has nowhere to put paint.
  if (source.asset && source.asset->uv.size() == source.asset->vertices.size())
    mapper_.SetMesh(PrimitiveMeshes::FromMesh(*source.asset));
  else if (!source.asset && source.primitive)
    mapper_.SetMesh(PrimitiveMeshes::Build(*source.primitive));
  else
    mapper_.SetMesh(MeshData{});
}

bool PaintableSurface::MapPoint(Vector3 world, SurfaceHit& hit) {
  Prepare();
  UpdateMesh();
  mapper_.SetPose(transform()->localToWorldMatrix());
  return mapper_.Locate(world, hit);
}

int PaintableSurface::Paint(Vector3 from, Vector3 to, bool continuing, const BrushTip& tip) {
  SurfaceHit end;
  if (!MapPoint(to, end) || end.distance >= tip.radius) return 0;
  TexelFrame frame;
  if (!mapper_.Frame(end.triangle, canvas_.width(), canvas_.height(), frame)) return 0;
  const Vector2 size{static_cast<float>(canvas_.width()), static_cast<float>(canvas_.height())};
  const Vector2 texelTo{end.uv.x * size.x, end.uv.y * size.y};
  Vector2 texelFrom = texelTo;
  SurfaceHit start;
  // MapPoint has already set the mesh and pose for this call, so the mapper can be asked directly.
  if (continuing && mapper_.Locate(from, start) && start.distance < tip.radius) {
    const Vector2 t{start.uv.x * size.x, start.uv.y * size.y};
    // Across a uv seam the texture distance says nothing of the surface distance: the stroke
    // then starts where the brush is.
    const float onSurface = (start.point - end.point).magnitude();
    const float inTexture = (frame * (t - texelTo)).magnitude();
    // Lengths may differ by a quarter plus a small allowance for very short strokes: 2 units on
    // the surface accept about 1.5 to 2.5 in the texture.
    if (std::fabs(onSurface - inTexture) <= 0.25f * onSurface + 1e-3f) texelFrom = t;
  }
  BrushTip cut = tip;
  // Radius of the circle the sphere cuts at this distance: 0.5 at distance 0.3 leaves 0.4. The
  // early return above keeps the root's argument positive.
  cut.radius = std::sqrt(tip.radius * tip.radius - end.distance * end.distance);
  return canvas_.Stroke(texelFrom, texelTo, frame, cut);
}

void PaintableSurface::Clear() {
  Prepare();
  canvas_.CopyFrom(start_);
}

}  // namespace engine

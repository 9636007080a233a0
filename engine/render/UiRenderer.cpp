/*
 * Gathers the visible graphics of the canvases for one pass, sorts them and turns them into
 * textured quads. DrawForCamera and DrawOverlay each set the GL state and start the owner's quad
 * batch with their matrix before Draw runs. Images and texts both end in AddClipped, which trims a
 * rectangle in the element's local space, transforms its corners and adds it to that batch. Draw
 * flushes the batch at the end, so quads must not be added outside a pass.
 */
#include "engine/render/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Gl.h"
#include <glm/gtc/matrix_transform.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Lists an object's graphics before those of its children, so children are painted over their
// parent. An inactive or dying object hides its whole subtree, while a disabled graphic drops out
// alone.
void Walk(GameObject* go, std::vector<Graphic*>& out) {
  if (!go->activeInHierarchy() || go->destroyRequested()) return;
  for (const auto& c : go->components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) out.push_back(g);
  for (const auto& child : go->children()) Walk(child.get(), out);
}

}  // namespace

// Walks start only at root canvases; graphics under nested ones are reached through the hierarchy.
// cam may be null only when overlay is true.
void UiRenderer::Collect(bool overlay, const Camera* cam, std::vector<Entry>& out) {
  int walk = 0;
  for (Canvas* canvas : Canvas::allCanvases()) {
    if (!canvas || !canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) continue;
    if (canvas->isOverlay() != overlay) continue;
    if (!overlay) {
      // A camera-space canvas belongs to one camera, whereas a world-space canvas shows in any
      // camera that sees its layer.
      if (canvas->renderMode == RenderMode::ScreenSpaceCamera && canvas->eventCamera() != cam) continue;
      if (canvas->renderMode == RenderMode::WorldSpace && !cam->IsLayerVisible(canvas->gameObject()->layer))
        continue;
    }
    std::vector<Graphic*> graphics;
    Walk(canvas->gameObject(), graphics);
    for (Graphic* g : graphics) {
      const Canvas* home = g->canvas();
      if (!home) continue;
      if (!overlay && !cam->IsLayerVisible(g->gameObject()->layer)) continue;
      const Canvas* sorting = home->sortingCanvas();
      // The counter runs on across canvases, so equal orders keep the order they were visited in:
      // orders 0, 5, 0 are drawn as first, third, second.
      out.push_back({g, sorting ? sorting->sortingOrder : canvas->sortingOrder, walk++});
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
    return a.order != b.order ? a.order < b.order : a.walk < b.walk;
  });
}

void UiRenderer::Draw(std::vector<Entry>& entries) {
  for (const Entry& e : entries) {
    if (auto* image = dynamic_cast<const Image*>(e.graphic))
      DrawImage(*image);
    else if (auto* text = dynamic_cast<const Text*>(e.graphic))
      DrawText(*text);
  }
  owner_.quads().Flush();
}

void UiRenderer::DrawForCamera(const Camera& cam, const glm::mat4& viewProjection) {
  // Each pass restarts the count, so graphicsDrawn covers only the latest one.
  drawn_ = 0;
  std::vector<Entry> entries;
  Collect(false, &cam, entries);
  if (entries.empty()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // UI is tested against the world's depth but writes none; otherwise an element could hide a
  // later one lying behind it that sorting wants on top.
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Alpha gets its own factors so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
  // 0.75, where the colour factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  owner_.quads().Begin(viewProjection);
  Draw(entries);
}

void UiRenderer::DrawOverlay() {
  drawn_ = 0;
  std::vector<Entry> entries;
  Collect(true, nullptr, entries);
  if (entries.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Overlay elements live in screen pixels; their z only orders nothing.
  const glm::mat4 pixels = glm::ortho(0.0f, static_cast<float>(Screen::width), 0.0f,
                                      static_cast<float>(Screen::height), -1.0e6f, 1.0e6f);
  owner_.quads().Begin(pixels);
  Draw(entries);
}

// Works out tint, texture region and fill first, then emits up to two horizontal bands: the
// revealed part in colour and the rest as a silhouette.
void UiRenderer::DrawImage(const Image& image) {
  const RectTransform* rt = image.rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  if (r.width <= 0 || r.height <= 0) return;
  Color color = Mul(image.color, image.tint);
  unsigned tex = 0;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  float fillH = 1.0f, fillV = 1.0f;
  float reveal = 1.0f;  // share of the height drawn in the image's colours; the rest is silhouette
  Color shade = Image::kShade;
  const Material* material = image.sharedMaterial().get();
  if (material) {
    color = Mul(color, material->color);
    if (material->floats.count(kFillProperty))
      fillV = std::clamp(material->GetFloat(kFillProperty), 0.0f, 1.0f);
    if (material->floats.count(Image::kRevealProperty)) {
      const float f = material->GetFloat(Image::kRevealProperty);
      // std::clamp would let a NaN through, so a non-finite value counts as nothing revealed.
      reveal = std::isfinite(f) ? std::clamp(f, 0.0f, 1.0f) : 0.0f;
    }
    if (material->colors.count(Image::kShadeProperty)) shade = material->GetColor(Image::kShadeProperty);
  }
  if (image.sprite && image.sprite->texture && image.sprite->texture->width > 0 &&
      image.sprite->texture->height > 0) {
    const auto& t = *image.sprite->texture;
    const Rect sr = image.sprite->rect;
    tex = owner_.textures().Get(image.sprite->texture);
    // Turns the sprite's pixel rectangle into texture shares: x 32 and width 16 in a 64-wide
    // texture give u from 0.5 to 0.75.
    u0 = sr.x / static_cast<float>(t.width);
    u1 = (sr.x + sr.width) / static_cast<float>(t.width);
    v0 = sr.y / static_cast<float>(t.height);
    v1 = (sr.y + sr.height) / static_cast<float>(t.height);
    if (image.preserveAspect && sr.width > 0 && sr.height > 0) {
      const float aspect = sr.width / sr.height;
      // Shrinks the longer side and centres the result: a square sprite in a 200x100 rectangle
      // becomes 100 wide and moves right by 50.
      if (r.width / r.height > aspect) {
        const float w = r.height * aspect;
        r.x += (r.width - w) * 0.5f;
        r.width = w;
      } else {
        const float h = r.width / aspect;
        r.y += (r.height - h) * 0.5f;
        r.height = h;
      }
    }
  } else if (material && material->mainTexture) {
    // The material's texture is used whole, and only when the image has no usable sprite.
    tex = owner_.textures().Get(material->mainTexture);
  } else {
    tex = owner_.textures().white();
  }
  // The Filled type cuts from the right, while the material's fill cuts from the top; an image can
  // have both.
  if (image.type == ImageType::Filled) fillH = std::clamp(image.fillAmount, 0.0f, 1.0f);
  if (fillH <= 0 || fillV <= 0 || color.a <= 0) return;
  const float w = r.width * fillH, h = r.height * fillV;
  // The texture is cropped along with the width, not squeezed: u from 0.5 to 0.75 at half fill
  // ends at 0.625.
  const float uw = u0 + (u1 - u0) * fillH;

  const Matrix4x4 m = rt->transform()->localToWorldMatrix();
  const std::optional<Rect> clip = RectMask2D::ClipRectIn(rt);
  // A band of the image between heights y0 and y1 (shares of the whole rectangle).
  auto band = [&](float y0, float y1, Color c, float flat) {
    const float ya = r.y + r.height * y0, yb = r.y + r.height * y1;
    const float va = v0 + (v1 - v0) * y0, vb = v0 + (v1 - v0) * y1;
    AddClipped(tex, m, clip, {r.x, ya, w, yb - ya}, {u0, va, uw - u0, vb - va}, c, flat);
  };
  // The fill limits both bands. With reveal 0.3 and fill 0.8, colour covers 0 to 0.3 and the
  // silhouette 0.3 to 0.8; a reveal at or above the fill leaves no silhouette.
  const float top = h / r.height;
  if (reveal > 0) band(0, std::min(reveal, top), color, 0);
  if (reveal < top) band(reveal, top, {shade.r, shade.g, shade.b, shade.a * color.a}, 1);
  // Counts the image once, even when it took two bands or clipping removed them.
  ++drawn_;
}

void UiRenderer::AddClipped(unsigned tex, const Matrix4x4& m, const std::optional<Rect>& clip, Rect area,
                            Rect uv, Color c, float flat) {
  if (area.width == 0 || area.height == 0) return;
  float x0 = area.xMin(), x1 = area.xMax(), y0 = area.yMin(), y1 = area.yMax();
  float u0 = uv.xMin(), u1 = uv.xMax(), v0 = uv.yMin(), v1 = uv.yMax();
  if (clip) {
    // Cut the quad to the clip, moving its texture coordinates with the edges it loses.
    auto cut = [](float& lo, float& hi, float& tlo, float& thi, float cmin, float cmax) {
      // The overlap is found on ordered edges, so a range running from high to low works too.
      // Ranges that merely touch are dropped.
      const float a = std::max(std::min(lo, hi), cmin), b = std::min(std::max(lo, hi), cmax);
      if (a >= b) return false;
      const float span = hi - lo, tspan = thi - tlo;
      // Interpolates the texture coordinate at p: edges 0 to 100 with u 0 to 1, cut to 25 to 60,
      // give u 0.25 to 0.6. It reads lo and tlo by reference, so both new values must be computed
      // before either is overwritten.
      auto at = [&](float p) { return tlo + tspan * (p - lo) / span; };
      const bool up = lo < hi;
      const float nlo = up ? a : b, nhi = up ? b : a;
      const float tnlo = at(nlo), tnhi = at(nhi);
      lo = nlo, hi = nhi, tlo = tnlo, thi = tnhi;
      return true;
    };
    if (!cut(x0, x1, u0, u1, clip->xMin(), clip->xMax())) return;
    if (!cut(y0, y1, v0, v1, clip->yMin(), clip->yMax())) return;
  }
  // Corners are transformed after the cut, so clipping stays aligned with the element's own axes
  // even when it is rotated.
  auto P = [&](float x, float y) { return m.MultiplyPoint({x, y, 0}); };
  const QuadVertex q[4] = {{P(x0, y0), {u0, v0}, c, flat},
                           {P(x0, y1), {u0, v1}, c, flat},
                           {P(x1, y1), {u1, v1}, c, flat},
                           {P(x1, y0), {u1, v0}, c, flat}};
  owner_.quads().Add(tex, q);
}

void UiRenderer::DrawText(const Text& text) {
  if (text.text.empty() || text.fontSize <= 0) return;
  const RectTransform* rt = text.rectTransform();
  if (!rt) return;
  const Rect r = rt->rect();
  const Color color = Mul(text.color, text.tint);
  if (color.a <= 0) return;
  const int a = static_cast<int>(text.alignment);
  // Alignment values run row by row in threes: 5 gives column 5 % 3 = 2 and row 5 / 3 = 1.
  const TextAlign align{a % 3, a / 3};
  const bool bold = text.fontStyle == FontStyle::Bold || text.fontStyle == FontStyle::BoldAndItalic;
  FontAtlas& font = owner_.font(bold ? 1 : 0);
  const TextLayout layout =
      font.Layout(text.text, static_cast<float>(text.fontSize), r.width, r.height, align);
  if (layout.quads.empty()) return;
  const unsigned tex = font.texture();
  const Matrix4x4 m = rt->transform()->localToWorldMatrix();
  const std::optional<Rect> clip = RectMask2D::ClipRectIn(rt);
  // The shadow's alpha is scaled by the text's, so both fade together.
  const Color shadow{text.shadowColor.r, text.shadowColor.g, text.shadowColor.b, text.shadowColor.a * color.a};
  // All shadows are added before the first glyph, so one letter's shadow can't darken its
  // neighbour.
  if (shadow.a > 0)
    for (const GlyphQuad& g : layout.quads)
      AddClipped(tex, m, clip,
                 {r.x + g.x0 + text.shadowOffset.x, r.y + g.y0 + text.shadowOffset.y, g.x1 - g.x0, g.y1 - g.y0},
                 {g.u0, g.v0, g.u1 - g.u0, g.v1 - g.v0}, shadow, 0);
  // Glyph positions are relative to the rectangle's origin, hence the r.x and r.y offsets.
  for (const GlyphQuad& g : layout.quads)
    AddClipped(tex, m, clip, {r.x + g.x0, r.y + g.y0, g.x1 - g.x0, g.y1 - g.y0},
               {g.u0, g.v0, g.u1 - g.u0, g.v1 - g.v0}, color, 0);
  ++drawn_;
}

}  // namespace engine

#include "engine/paint/PaintCanvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace engine {
namespace {

std::uint8_t Channel(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Rgba8 Load(const std::uint8_t* p) { return {p[0], p[1], p[2], p[3]}; }

void Store(std::uint8_t* p, Rgba8 c) {
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

std::uint32_t Pack(Rgba8 c) {
  std::uint32_t w;
  std::memcpy(&w, &c, 4);
  return w;
}

// old towards c by a / 256, in fixed point, so a blend at full strength lands exactly on c and
// every machine gets the same texels.
[[gnu::always_inline]] inline Rgba8 Mix(Rgba8 old, Rgba8 c, int a) {
  auto one = [a](int from, int to) {
    return static_cast<std::uint8_t>(from + (((to - from) * a + 128) >> 8));
  };
  return {one(old.r, c.r), one(old.g, c.g), one(old.b, c.b), one(old.a, c.a)};
}

}  // namespace

Rgba8 Rgba8::From(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

void PaintCanvas::Reset(int width, int height, Rgba8 fill) {
  texture_->width = std::max(width, 1);
  texture_->height = std::max(height, 1);
  texture_->pixels.assign(
      static_cast<std::size_t>(texture_->width) * static_cast<std::size_t>(texture_->height) * 4, 0);
  Fill(fill);
}

void PaintCanvas::Fill(Rgba8 fill) {
  std::uint8_t* p = texture_->pixels.data();
  for (std::size_t i = 0; i < texture_->pixels.size(); i += 4) {
    p[i] = fill.r;
    p[i + 1] = fill.g;
    p[i + 2] = fill.b;
    p[i + 3] = fill.a;
  }
  ++texture_->version;
  Recount();
}

void PaintCanvas::CopyFrom(const Texture2D& source) {
  if (source.width <= 0 || source.height <= 0 ||
      source.pixels.size() !=
          static_cast<std::size_t>(source.width) * static_cast<std::size_t>(source.height) * 4)
    return;
  const int w = width(), h = height();
  for (int y = 0; y < h; ++y) {
    const int sy = static_cast<int>(static_cast<std::int64_t>(y) * source.height / h);
    for (int x = 0; x < w; ++x) {
      const int sx = static_cast<int>(static_cast<std::int64_t>(x) * source.width / w);
      const std::uint8_t* s = &source.pixels[(static_cast<std::size_t>(sy) * source.width + sx) * 4];
      std::copy(s, s + 4, &texture_->pixels[(static_cast<std::size_t>(y) * w + x) * 4]);
    }
  }
  ++texture_->version;
  Recount();
}

Rgba8 PaintCanvas::Texel(int x, int y) const {
  return Load(&texture_->pixels[(static_cast<std::size_t>(y) * width() + x) * 4]);
}

void PaintCanvas::Attach(const std::shared_ptr<ChangeCount>& count) {
  if (!count || std::find(counts_.begin(), counts_.end(), count) != counts_.end()) return;
  count->total = static_cast<std::int64_t>(width()) * height();
  count->changed = CountChanged(*count);
  counts_.push_back(count);
}

void PaintCanvas::Detach(const ChangeCount* count) {
  std::erase_if(counts_, [&](const auto& c) { return c.get() == count; });
}

std::int64_t PaintCanvas::CountChanged(const ChangeCount& count) const {
  std::int64_t n = 0;
  const std::uint8_t* p = texture_->pixels.data();
  for (std::size_t i = 0; i < texture_->pixels.size(); i += 4) n += count.Differs(Load(p + i));
  return n;
}

void PaintCanvas::Recount() {
  for (const auto& c : counts_) {
    c->total = static_cast<std::int64_t>(width()) * height();
    c->changed = CountChanged(*c);
  }
}

namespace {

// The k with |q + k s| < r: false when there are none.
bool CircleSpan(Vector2 q, Vector2 s, float r, float& lo, float& hi) {
  const float a = s.sqrMagnitude(), b = 2 * (q.x * s.x + q.y * s.y), c = q.sqrMagnitude() - r * r;
  const float disc = b * b - 4 * a * c;
  if (!(a > 0) || disc < 0) return false;
  const float root = std::sqrt(disc);
  lo = (-b - root) / (2 * a);
  hi = (-b + root) / (2 * a);
  return true;
}

// The k with a / b < k < (a + b) ... the points q + k s whose projection falls on the segment and
// whose distance from its line is below r.
bool BandSpan(Vector2 q, Vector2 s, Vector2 seg, float r, float& lo, float& hi) {
  const float len = seg.magnitude();
  if (!(len > 0)) return false;
  const Vector2 u = seg / len, n{-u.y, u.x};
  lo = -std::numeric_limits<float>::infinity();
  hi = std::numeric_limits<float>::infinity();
  auto clip = [&](float base, float rate, float min, float max) {
    if (rate == 0) {
      if (base <= min || base >= max) lo = 1, hi = 0;
      return;
    }
    float k0 = (min - base) / rate, k1 = (max - base) / rate;
    if (k0 > k1) std::swap(k0, k1);
    lo = std::max(lo, k0);
    hi = std::min(hi, k1);
  };
  clip(n.x * q.x + n.y * q.y, n.x * s.x + n.y * s.y, -r, r);
  clip(u.x * q.x + u.y * q.y, u.x * s.x + u.y * s.y, 0, len);
  return lo < hi;
}

// The stretch of the row q + k s (k in texels) inside the capsule of radius r around 0..seg: the
// capsule is convex, so the parts inside its two discs and its band join into one interval.
bool RowSpan(Vector2 q, Vector2 s, Vector2 seg, float r, float& lo, float& hi) {
  bool any = false;
  lo = std::numeric_limits<float>::infinity();
  hi = -lo;
  float a, b;
  if (CircleSpan(q, s, r, a, b)) any = true, lo = std::min(lo, a), hi = std::max(hi, b);
  if (CircleSpan(q - seg, s, r, a, b)) any = true, lo = std::min(lo, a), hi = std::max(hi, b);
  if (BandSpan(q, s, seg, r, a, b)) any = true, lo = std::min(lo, a), hi = std::max(hi, b);
  return any;
}

}  // namespace

int PaintCanvas::Stroke(Vector2 from, Vector2 to, const TexelFrame& frame, const BrushTip& tip) {
  const float r = tip.radius;
  if (!(r > 0) || !(tip.color.a > 0)) return 0;
  const Vector2 reach = frame.TexelReach(r);
  if (!std::isfinite(reach.x) || !std::isfinite(reach.y)) return 0;
  const int w = width(), h = height();
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min(from.y, to.y) - reach.y)));
  const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max(from.y, to.y) + reach.y)));
  if (y0 > y1) return 0;

  const Rgba8 c = Rgba8::From(Color{tip.color.r, tip.color.g, tip.color.b, 1});
  const float opacity = std::clamp(tip.color.a, 0.0f, 1.0f);
  const float inner = std::clamp(tip.hardness, 0.0f, 1.0f) * r;
  const float r2 = r * r, inner2 = inner * inner, fade = r - inner;
  constexpr int kFadeSteps = 256;
  // The stroke in world units on the surface, starting at `from`.
  const Vector2 seg = frame * (to - from);
  const float segLen2 = seg.sqrMagnitude();
  // World offset of a texel from the next one along x.
  const Vector2 stepX{frame.m00, frame.m10};
  int changedTexels = 0;
  std::uint8_t* pixels = texture_->pixels.data();
  const std::uint32_t fullColor = Pack(c);
  auto blend = [&](std::uint8_t * p, int a) __attribute__((always_inline)) {
    std::uint32_t before;
    std::memcpy(&before, p, 4);
    if (before == fullColor) return;
    const Rgba8 old = Load(p);
    const Rgba8 now = a >= 256 ? c : Mix(old, c, a);
    if (now == old) return;
    Store(p, now);
    ++changedTexels;
    for (const auto& count : counts_) count->changed += count->Differs(now) - count->Differs(old);
  };
  const int full = static_cast<int>(opacity * 256.0f + 0.5f);
  const float invSegLen2 = segLen2 > 0 ? 1 / segLen2 : 0.0f;
  // The fade by squared distance, so the rim needs no square roots: step i covers squared
  // distances from inner2 + i / fadeScale, and holds the strength at its middle.
  std::array<int, kFadeSteps + 1> fadeSteps;
  const float fadeScale = static_cast<float>(kFadeSteps) / std::max(r2 - inner2, 1e-30f);
  const float stepD2 = 1 / fadeScale, perFade = opacity * 256.0f / std::max(fade, 1e-30f);
  for (int i = 0; i <= kFadeSteps; ++i) {
    const float d = std::sqrt(inner2 + (static_cast<float>(i) + 0.5f) * stepD2);
    fadeSteps[static_cast<std::size_t>(i)] = d >= r ? 0 : static_cast<int>((r - d) * perFade + 0.5f);
  }
  for (int y = y0; y <= y1; ++y) {
    // Texel centres of this row: q0 + k * stepX at x = k.
    const Vector2 q0 = frame * (Vector2{0.5f, static_cast<float>(y) + 0.5f} - from);
    float lo, hi;
    if (!RowSpan(q0, stepX, seg, r, lo, hi)) continue;
    const int x0 = std::max(0, static_cast<int>(std::floor(lo)));
    const int x1 = std::min(w - 1, static_cast<int>(std::ceil(hi)));
    // Inside the core every texel takes the full strength: no distances needed there.
    int c0 = x1 + 1, c1 = x1;
    float ilo, ihi;
    if (inner > 0 && RowSpan(q0, stepX, seg, inner, ilo, ihi)) {
      // Strictly inside, as the rim test is.
      c0 = std::max(x0, static_cast<int>(std::floor(ilo)) + 1);
      c1 = std::min(x1, static_cast<int>(std::ceil(ihi)) - 1);
      if (c0 > c1) c0 = x1 + 1, c1 = x1;
    }
    std::uint8_t* row = pixels + static_cast<std::size_t>(y) * w * 4;
    auto edge = [&](int x) __attribute__((always_inline)) {
      const Vector2 q = q0 + stepX * static_cast<float>(x);
      const float t = std::clamp((q.x * seg.x + q.y * seg.y) * invSegLen2, 0.0f, 1.0f);
      const float dx = q.x - seg.x * t, dy = q.y - seg.y * t;
      const float d2 = dx * dx + dy * dy;
      if (d2 >= r2) return;
      const int a = d2 <= inner2 ? full : fadeSteps[static_cast<int>((d2 - inner2) * fadeScale)];
      if (a > 0) blend(row + static_cast<std::size_t>(x) * 4, a);
    };
    for (int x = x0; x < std::min(c0, x1 + 1); ++x) edge(x);
    if (full > 0) {
      int x = c0;
      // Most of the core is usually painted already: skip runs of eight finished texels at once.
      for (; x + 8 <= c1 + 1; x += 8) {
        std::uint32_t run[8];
        std::memcpy(run, row + static_cast<std::size_t>(x) * 4, sizeof run);
        bool done = true;
        for (std::uint32_t t : run) done &= t == fullColor;
        if (done) continue;
        for (int k = 0; k < 8; ++k) blend(row + static_cast<std::size_t>(x + k) * 4, full);
      }
      for (; x <= c1; ++x) blend(row + static_cast<std::size_t>(x) * 4, full);
    }
    for (int x = std::max(c1 + 1, x0); x <= x1; ++x) edge(x);
  }
  if (changedTexels) ++texture_->version;
  return changedTexels;
}

}  // namespace engine

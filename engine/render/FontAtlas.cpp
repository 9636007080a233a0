/*
 * Bakes a font into a coverage bitmap, lays text out as textured quads and uploads the bitmap on
 * demand. Load fills the glyph table, metrics and bitmap that Layout and texture() depend on;
 * before it succeeds, Layout returns an empty result. Layout decodes the text, breaks it into
 * lines by measured advances, then places the quads. Glyphs and metrics are kept at kBakeSize and
 * scaled by fontSize / kBakeSize, so one bake serves all sizes.
 */
#include "engine/render/FontAtlas.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/render/Gl.h"

// stb_truetype and stb_rect_pack are compiled here and nowhere else.
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace engine {
namespace {

// Both ends are inclusive, so a range covers last - first + 1 code points.
struct CodeRange {
  int first, last;
};
constexpr CodeRange kRanges[] = {
    {0x20, 0x7E},     {0xA0, 0x24F},    {0x370, 0x3FF},   {0x400, 0x4FF},
    {0x2010, 0x2027}, {0x2030, 0x203A}, {0x20AC, 0x20AC}, {0x2190, 0x21FF},
    {0x2605, 0x2606}, {0x2665, 0x2665}, {0xFFFD, 0xFFFD},
};

}  // namespace

std::vector<std::uint32_t> DecodeUtf8(const std::string& text) {
  std::vector<std::uint32_t> out;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    unsigned char c = s[i];
    // The high bits of the lead byte tell how many continuation bytes follow; a stray continuation
    // byte, or 0xF8 and above, gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits. For E2 82 AC, extra is 2 and the mask 0x0F, so
    // cp goes 0x2, 0x82, 0x20AC.
    std::uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + static_cast<std::size_t>(k) >= n || (s[i + k] & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if (!ok || cp > 0x10FFFF) {
      out.push_back(0xFFFD);
      // Only one byte is skipped, so a cut-off sequence does not swallow the valid character after
      // it.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

FontAtlas::~FontAtlas() {
  delete static_cast<stbtt_fontinfo*>(info_);
  // The GL texture goes with its context; deleting it here could hit a context that is gone.
}

bool FontAtlas::Load(const std::string& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file + ": cannot open the font file";
    return false;
  }
  std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto* info = new stbtt_fontinfo();
  // An empty buffer has no header to read, so it gets the offset that leads to the failure path.
  const int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(info, data.data(), offset)) {
    delete info;
    error = file + ": not a TrueType font";
    return false;
  }
  std::vector<std::uint8_t> bitmap(static_cast<std::size_t>(kAtlas) * kAtlas);
  stbtt_pack_context pack;
  // Stride 0 means tightly packed rows. The 6 texels of padding keep neighbouring glyphs from
  // bleeding into each other under filtering and mipmapping.
  if (!stbtt_PackBegin(&pack, bitmap.data(), kAtlas, kAtlas, 0, 6, nullptr)) {
    delete info;
    error = file + ": cannot start packing the glyph atlas";
    return false;
  }
  std::vector<std::vector<stbtt_packedchar>> packed;
  std::vector<stbtt_pack_range> ranges;
  for (const auto& r : kRanges) packed.emplace_back(static_cast<std::size_t>(r.last - r.first + 1));
  for (std::size_t i = 0; i < std::size(kRanges); ++i) {
    stbtt_pack_range pr{};
    pr.font_size = kBakeSize;
    pr.first_unicode_codepoint_in_range = kRanges[i].first;
    pr.num_chars = kRanges[i].last - kRanges[i].first + 1;
    // stb writes the glyph placements through this pointer, so the inner vectors must not be
    // resized or freed until the quads are read below.
    pr.chardata_for_range = packed[i].data();
    ranges.push_back(pr);
  }
  // Returns 0 when some glyph did not fit; the ones that did are still usable.
  stbtt_PackFontRanges(&pack, data.data(), offset, ranges.data(), static_cast<int>(ranges.size()));
  stbtt_PackEnd(&pack);

  // Members are first changed here, after the last failure return, so a failed Load leaves the
  // previous font usable.
  glyphs_.clear();
  for (std::size_t i = 0; i < std::size(kRanges); ++i) {
    for (int k = 0; k < ranges[i].num_chars; ++k) {
      const int cp = kRanges[i].first + k;
      if (cp != ' ' && stbtt_FindGlyphIndex(info, cp) == 0) continue;  // not in this font
      const stbtt_packedchar& pc = packed[i][static_cast<std::size_t>(k)];
      // A glyph without area, such as one that did not fit, is left out, and lookups then fall
      // back to U+FFFD. The space is exempt because layout needs its advance.
      if (cp != ' ' && pc.x1 <= pc.x0) continue;
      float x = 0, y = 0;
      stbtt_aligned_quad q;
      // x and y restart at 0 for each glyph, which makes the quad relative to the pen position on
      // the baseline.
      stbtt_GetPackedQuad(packed[i].data(), kAtlas, kAtlas, k, &x, &y, &q, 0);
      glyphs_[static_cast<std::uint32_t>(cp)] =
          Glyph{q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, pc.xadvance};
    }
  }
  scale_ = stbtt_ScaleForPixelHeight(info, kBakeSize);
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(info, &asc, &desc, &gap);
  ascent_ = static_cast<float>(asc) * scale_;
  descent_ = static_cast<float>(desc) * scale_;
  lineGap_ = static_cast<float>(gap) * scale_;

  delete static_cast<stbtt_fontinfo*>(info_);
  fontData_ = std::move(data);
  info->data = fontData_.data();  // the info points into the buffer we keep
  info_ = info;
  bitmap_ = std::move(bitmap);
  texture_ = 0;
  return true;
}

float FontAtlas::lineHeight(float fontSize) const {
  // Descent is normally negative, so subtracting it adds the depth below the baseline: 50, -14 and
  // gap 0 at size 32 give 64 * 32 / 64 = 32.
  return (ascent_ - descent_ + lineGap_) * fontSize / kBakeSize;
}

TextLayout FontAtlas::Layout(const std::string& utf8, float fontSize, float boxWidth, float boxHeight,
                             TextAlign align) const {
  TextLayout out;
  if (!loaded() || fontSize <= 0) return out;
  const float s = fontSize / kBakeSize;
  const auto* info = static_cast<const stbtt_fontinfo*>(info_);
  const std::vector<std::uint32_t> cps = DecodeUtf8(utf8);

  auto glyphOf = [&](std::uint32_t cp) -> const Glyph* {
    auto it = glyphs_.find(cp);
    if (it == glyphs_.end()) it = glyphs_.find(0xFFFD);
    return it == glyphs_.end() ? nullptr : &it->second;
  };
  // Kerning comes in font units, so scale_ takes it to bake size before s takes the sum to the
  // requested size. A next of 0 means no following character and no kerning.
  auto advanceOf = [&](std::uint32_t cp, std::uint32_t next) {
    const Glyph* g = glyphOf(cp);
    float a = g ? g->advance : 0;
    if (next && info)
      a += scale_ * static_cast<float>(
                        stbtt_GetCodepointKernAdvance(info, static_cast<int>(cp), static_cast<int>(next)));
    return a * s;
  };

  // Break into lines: explicit newlines, then greedy wrapping at spaces.
  std::vector<std::vector<std::uint32_t>> lines(1);
  // Runs parallel to lines: both must grow together, since the last entry of each describes the
  // line being filled.
  std::vector<float> widths(1, 0.0f);
  std::size_t i = 0;
  while (i < cps.size()) {
    if (cps[i] == '\n') {
      lines.emplace_back();
      widths.push_back(0);
      ++i;
      continue;
    }
    if (cps[i] == '\r') {
      ++i;
      continue;
    }
    // The next word with the spaces in front of it.
    std::size_t j = i;
    while (j < cps.size() && cps[j] == ' ') ++j;
    while (j < cps.size() && cps[j] != ' ' && cps[j] != '\n') ++j;
    float w = 0;
    for (std::size_t k = i; k < j; ++k) w += advanceOf(cps[k], k + 1 < j ? cps[k + 1] : 0);
    // A word too wide for the box stays on an empty line instead of wrapping forever. The small
    // tolerance absorbs float rounding when the box is exactly as wide as the text. With width
    // 100, a line at 70 and a word of 35 wrap.
    if (boxWidth > 0 && !lines.back().empty() && widths.back() + w > boxWidth + 1e-3f) {
      lines.emplace_back();
      widths.push_back(0);
      while (i < j && cps[i] == ' ') ++i;  // a wrapped line does not start with spaces
      // Measured again because the leading spaces, now dropped, were part of the first sum.
      w = 0;
      for (std::size_t k = i; k < j; ++k) w += advanceOf(cps[k], k + 1 < j ? cps[k + 1] : 0);
    }
    lines.back().insert(lines.back().end(), cps.begin() + static_cast<std::ptrdiff_t>(i),
                        cps.begin() + static_cast<std::ptrdiff_t>(j));
    widths.back() += w;
    i = j;
  }

  const float lh = lineHeight(fontSize);
  out.lineCount = static_cast<int>(lines.size());
  out.height = lh * static_cast<float>(lines.size());
  for (float w : widths) out.width = std::max(out.width, w);

  // With a box 100 high and two lines of 20, top is 100 for top alignment, 70 for middle and 40
  // for bottom.
  float top = boxHeight;  // y of the first line's top
  if (align.vertical == 1)
    top = boxHeight * 0.5f + out.height * 0.5f;
  else if (align.vertical == 2)
    top = out.height;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    float x = 0;
    if (align.horizontal == 1)
      x = (boxWidth - widths[l]) * 0.5f;
    else if (align.horizontal == 2)
      x = boxWidth - widths[l];
    const float baseline = top - static_cast<float>(l) * lh - ascent_ * s;
    const auto& line = lines[l];
    for (std::size_t k = 0; k < line.size(); ++k) {
      const Glyph* g = glyphOf(line[k]);
      if (g && line[k] != ' ' && g->x1 > g->x0) {
        GlyphQuad q;
        q.x0 = x + g->x0 * s;
        q.x1 = x + g->x1 * s;
        // Glyph y runs down from the baseline and layout y runs up, so the glyph's y1 becomes the
        // quad's lower edge.
        q.y0 = baseline - g->y1 * s;
        q.y1 = baseline - g->y0 * s;
        q.u0 = g->u0;
        q.u1 = g->u1;
        q.v0 = g->v1;  // atlas rows run down; quads are y up
        q.v1 = g->v0;
        out.quads.push_back(q);
      }
      x += advanceOf(line[k], k + 1 < line.size() ? line[k + 1] : 0);
    }
  }
  return out;
}

unsigned FontAtlas::texture() {
  // Needs a current GL context only for the first upload; later calls return the stored name.
  if (texture_ || bitmap_.empty()) return texture_;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
#ifdef __EMSCRIPTEN__
  // WebGL 2 has no texture swizzle: the coverage goes up as white RGBA with it in alpha.
  std::vector<unsigned char> rgba(bitmap_.size() * 4, 255);
  for (std::size_t i = 0; i < bitmap_.size(); ++i) rgba[i * 4 + 3] = bitmap_[i];
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlas, kAtlas, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
#else
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlas, kAtlas, 0, GL_RED, GL_UNSIGNED_BYTE, bitmap_.data());
#endif
  // The minifying filter reads mipmaps, so without them the texture would be incomplete and not
  // sample properly.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
#ifndef __EMSCRIPTEN__
  // The atlas is coverage only: sample it as white with the coverage in alpha.
  const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  // With this, shaders read (1, 1, 1, coverage), the same as from the RGBA upload.
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
#endif
  return texture_;
}

// Call while the context is still current. The bitmap is kept, so a later texture() call can
// upload it again to a new context.
void FontAtlas::ReleaseTexture() {
  if (texture_) glDeleteTextures(1, &texture_);
  texture_ = 0;
}

}  // namespace engine

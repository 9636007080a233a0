#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// One glyph's rectangle, in layout units (y up, origin at the bottom-left of the layout box), and
// its place in the atlas (u right, v up).
struct GlyphQuad {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

// Where text sits in its box: horizontally 0 left, 1 centre, 2 right; vertically 0 top, 1 middle,
// 2 bottom (the order of the UI's TextAnchor).
struct TextAlign {
  int horizontal = 0;
  int vertical = 0;
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  int lineCount = 0;
  float width = 0;   // widest line
  float height = 0;  // all lines
};

// A TrueType font baked once into a single-channel atlas (Latin, Greek, Cyrillic and common
// punctuation) and laid out at any size. Baking and layout need no GL; texture() uploads the atlas
// to the current context on first use.
class FontAtlas {
 public:
  FontAtlas() = default;
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // False with `error` naming the file and the reason when it cannot be read or is not a font.
  bool Load(const std::string& ttfFile, std::string& error);
  bool loaded() const { return !bitmap_.empty(); }

  // Lays `utf8` out at `fontSize` units (ascender to descender) in a box of `boxWidth` x
  // `boxHeight`, wrapping at spaces when a line would run past `boxWidth` (no wrap when it is 0 or
  // less). Text that does not fit the box overflows it rather than being cut.
  TextLayout Layout(const std::string& utf8, float fontSize, float boxWidth, float boxHeight,
                    TextAlign align) const;
  float lineHeight(float fontSize) const;
  bool HasGlyph(std::uint32_t codepoint) const { return glyphs_.count(codepoint) > 0; }

  // GL texture of the atlas (R8, read as alpha); 0 when nothing is loaded.
  unsigned texture();
  // Forgets the GL texture (its context is going away).
  void ReleaseTexture();
  int atlasSize() const { return kAtlas; }
  const std::vector<std::uint8_t>& bitmap() const { return bitmap_; }

  static constexpr float kBakeSize = 64.0f;

 private:
  struct Glyph {
    float x0, y0, x1, y1;  // at kBakeSize, y down from the baseline
    float u0, v0, u1, v1;  // atlas, v down
    float advance;
  };
  static constexpr int kAtlas = 2048;
  std::vector<std::uint8_t> fontData_;
  std::vector<std::uint8_t> bitmap_;
  std::unordered_map<std::uint32_t, Glyph> glyphs_;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // at kBakeSize
  void* info_ = nullptr;                          // stbtt_fontinfo, for kerning
  float scale_ = 1;
  unsigned texture_ = 0;
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::vector<std::uint32_t> DecodeUtf8(const std::string& text);

}  // namespace engine

/*
 * Checks text layout against a real font: where quads land for each alignment, how lines break,
 * how sizes scale and how text is decoded. The suite loads one atlas and shares it between its
 * tests, which only call Layout and the query methods on it. The load result is kept and asserted
 * before each test, so a missing font fails every one of them with the loader's message. Load
 * failures are tested apart, on an atlas of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/FontAtlas.h"

using namespace engine;

namespace {

// A fixed system path: the fixture's tests need this font installed exactly here.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Box {
  // Starts inside out, so the first quad sets all four sides. With no quads the box stays
  // inverted.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
Box Bounds(const TextLayout& l) {
  Box b;
  for (const auto& q : l.quads) {
    b.x0 = std::min(b.x0, q.x0);
    b.y0 = std::min(b.y0, q.y0);
    b.x1 = std::max(b.x1, q.x1);
    b.y1 = std::max(b.y1, q.y1);
  }
  return b;
}

class FontAtlasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    font = new FontAtlas();
    std::string error;
    // Stores the outcome instead of asserting, and SetUp then reports it in each test.
    loaded = font->Load(kFont, error);
    loadError = error;
  }
  static void TearDownTestSuite() {
    delete font;
    font = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(loaded) << loadError; }
  static inline FontAtlas* font = nullptr;
  static inline bool loaded = false;
  static inline std::string loadError;
};

}  // namespace

TEST_F(FontAtlasTest, AlignmentPlacesTextInItsBox) {
  const float w = 400, h = 200, size = 30;
  struct Case {
    TextAlign align;
    float cx, cy;  // where the text's centre should be
  };
  // The text's own height is about one line; its centre moves with the anchor.
  const float half = font->lineHeight(size) * 0.5f;
  // Y runs upwards: vertical 0 is the top, with its centre half a line below h, and vertical 2 is
  // the bottom. The -1 entries are placeholders, as cx is read just for the centred case.
  const Case cases[] = {{{0, 0}, -1, h - half}, {{1, 1}, w / 2, h / 2}, {{2, 2}, -1, half}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align.horizontal * 10 + c.align.vertical);
    TextLayout l = font->Layout("Hello", size, w, h, c.align);
    ASSERT_EQ(l.quads.size(), 5u);
    EXPECT_EQ(l.lineCount, 1);
    Box b = Bounds(l);
    if (c.align.horizontal == 0) {
      EXPECT_NEAR(b.x0, 0, 4);
    }
    if (c.align.horizontal == 1) {
      EXPECT_NEAR((b.x0 + b.x1) / 2, c.cx, 4);
    }
    if (c.align.horizontal == 2) {
      EXPECT_NEAR(b.x1, w, 4);
    }
    EXPECT_NEAR((b.y0 + b.y1) / 2, c.cy, size * 0.35f);
    EXPECT_GT(b.y0, -1);
    EXPECT_LT(b.y1, h + 1);
  }
}

TEST_F(FontAtlasTest, WrapsAtSpacesAndHonoursNewlines) {
  const float size = 20;
  // A width of 0 means no wrapping, which gives the natural width that the next call cuts to 60
  // percent.
  TextLayout one = font->Layout("tap to play", size, 0, 100, {});
  EXPECT_EQ(one.lineCount, 1);
  TextLayout wrapped = font->Layout("tap to play", size, one.width * 0.6f, 100, {});
  EXPECT_EQ(wrapped.lineCount, 2);
  EXPECT_EQ(wrapped.quads.size(), 9u);  // spaces draw nothing
  EXPECT_LE(wrapped.width, one.width * 0.6f + 0.01f);
  TextLayout lines = font->Layout("a\nb\n\nc", size, 0, 100, {});
  // The empty line between the two newlines counts, and adds its full height, though it has no
  // quads.
  EXPECT_EQ(lines.lineCount, 4);
  EXPECT_NEAR(lines.height, 4 * font->lineHeight(size), 1e-3f);
  // A word longer than the box stays whole on its line.
  TextLayout longWord = font->Layout("unbreakable", size, 10, 100, {});
  EXPECT_EQ(longWord.lineCount, 1);
}

TEST_F(FontAtlasTest, SizeScalesTheLayout) {
  TextLayout small = font->Layout("Level 12", 10, 0, 0, {});
  TextLayout big = font->Layout("Level 12", 40, 0, 0, {});
  // The tolerance is 5 percent of the small width, so about 1 percent of the big one, which leaves
  // room for rounding of advances.
  EXPECT_NEAR(big.width, small.width * 4, small.width * 0.05f);
  EXPECT_NEAR(font->lineHeight(40), font->lineHeight(10) * 4, 1e-3f);
}

TEST_F(FontAtlasTest, Utf8TextAndMissingGlyphs) {
  EXPECT_EQ(DecodeUtf8("aé€"), (std::vector<std::uint32_t>{'a', 0xE9, 0x20AC}));
  // A lead byte with no continuation byte becomes one U+FFFD, and the decoder must not read past
  // the end.
  EXPECT_EQ(DecodeUtf8("a\xC3"), (std::vector<std::uint32_t>{'a', 0xFFFD}));  // cut short
  // The literal is split because b is a hex digit and would otherwise be read as part of the
  // escape.
  EXPECT_EQ(DecodeUtf8("\xFF"
                       "b"),
            (std::vector<std::uint32_t>{0xFFFD, 'b'}));
  EXPECT_TRUE(font->HasGlyph(0xE9));
  EXPECT_TRUE(font->HasGlyph(0x416));  // Cyrillic
  // Characters the font lacks (CJK) are drawn as the replacement glyph, not dropped or crashed on.
  EXPECT_EQ(font->Layout("你好", 20, 0, 0, {}).quads.size(), 2u);
}

TEST(FontAtlasLoad, BadFilesAreErrorsNamingTheFile) {
  FontAtlas f;
  std::string error;
  EXPECT_FALSE(f.Load("/nonexistent/Font.ttf", error));
  EXPECT_NE(error.find("/nonexistent/Font.ttf"), std::string::npos);
  // This file exists but isn't a font, so it reaches the parsing failure and not the opening one.
  // The same error string is used again and must now name the new path.
  const std::string notAFont = std::string(TETHERED_TEST_DATA_DIR) + "/CMakeLists.txt";
  EXPECT_FALSE(f.Load(notAFont, error));
  EXPECT_NE(error.find(notAFont), std::string::npos);
  EXPECT_FALSE(f.loaded());
  // An atlas that failed to load must still accept Layout and return nothing to draw.
  EXPECT_TRUE(f.Layout("x", 10, 0, 0, {}).quads.empty());
}

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "engine/fx/FxComponents.h"
#include "engine/fx/Texture2D.h"
#include "tests/engine/fx/FxTestSupport.h"

using namespace engine;

namespace {

TEST(TextureTest, DecodesPngWithTheBottomRowFirst) {
  fx_test::ResourceDir dir;
  // 2 x 2, top row red then green, bottom row blue then white (as the file stores it, top first).
  const unsigned char px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  std::string file = dir.Path("Textures/Check.png");
  ASSERT_NE(stbi_write_png(file.c_str(), 2, 2, 4, px, 8), 0);

  RegisterFxComponents();
  auto tex = Resources::Load<Texture2D>("Textures/Check");
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width, 2);
  EXPECT_EQ(tex->height, 2);
  ASSERT_EQ(tex->pixels.size(), 16u);
  const std::vector<std::uint8_t> expected = {0,   0, 255, 255, 255, 255, 255, 128,
                                              255, 0, 0,   255, 0,   255, 0,   255};
  EXPECT_EQ(tex->pixels, expected);
  EXPECT_GT(tex->version, 0u);
}

TEST(TextureTest, UnreadableFilesNameTheFileAndReason) {
  fx_test::ResourceDir dir;
  struct Case {
    const char* file;
    std::optional<std::string> contents;  // none: the file is not written
    const char* reason;
  };
  const Case cases[] = {
      {"garbage.png", "this is not a picture", "not a readable image"},
      {"empty.png", "", "empty"},
      {"truncated.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "not a readable image"},
      {"missing.png", std::nullopt, "cannot be read"}};
  for (const Case& c : cases) {
    std::string path = c.contents ? dir.Write(c.file, *c.contents) : dir.Path(c.file);
    try {
      Texture2D::LoadFile(path);
      ADD_FAILURE() << c.file << " loaded";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.file(), path);
      EXPECT_NE(e.reason().find(c.reason), std::string::npos) << c.file << ": " << e.what();
    }
  }
}

}  // namespace

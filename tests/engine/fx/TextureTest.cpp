#include <fstream>
#include <iterator>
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

// Found by the png fuzz target: an empty IDAT chunk before the image data made stb_image copy
// from a null buffer. The chunk holds nothing, so the picture loads as if it were not there.
TEST(TextureTest, EmptyImageDataChunkBeforeTheDataIsHarmless) {
  fx_test::ResourceDir dir;
  const unsigned char px[] = {10, 20, 30, 255, 40, 50, 60, 128};
  std::string plain = dir.Path("Textures/Plain.png");
  ASSERT_NE(stbi_write_png(plain.c_str(), 2, 1, 4, px, 8), 0);
  std::ifstream in(plain, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.compare(12, 4, "IHDR"), 0);
  const std::string emptyIdat("\0\0\0\0IDAT\x35\xaf\x06\x1e", 12);
  bytes.insert(8 + 25, emptyIdat);             // right after the signature and the IHDR chunk
  bytes.insert(bytes.size() - 12, emptyIdat);  // and one more before IEND
  dir.Write("Textures/Padded.png", bytes);

  RegisterFxComponents();
  auto tex = Resources::Load<Texture2D>("Textures/Padded");
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width, 2);
  EXPECT_EQ(tex->height, 1);
  EXPECT_EQ(tex->pixels, std::vector<std::uint8_t>(std::begin(px), std::end(px)));
}

TEST(TextureTest, UnreadableFilesNameTheFileAndReason) {
  fx_test::ResourceDir dir;
  struct Case {
    const char* file;
    std::optional<std::string> contents;  // none: the file is not written
    const char* reason;
  };
  const Case cases[] = {
      {"garbage.png", "this is not a picture", "not a PNG image"},
      {"empty.png", "", "empty"},
      {"truncated.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "is truncated"},
      {"only_empty_data.png",
       std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\1\0\0\0\1\x08\x06\0\0\0\x1f\x15\xc4\x89"
                   "\0\0\0\0IDAT\x35\xaf\x06\x1e\0\0\0\0IEND\xae\x42\x60\x82",
                   57),
       "not a readable image"},
      // Found by the png fuzz target: a TGA header (TGA has no signature) claiming 30000 x 30000
      // pixels took gigabytes, and a PNG header may claim as much before any data is read.
      {"tga.png", std::string("\0\0\x0a\0\0\0\0\0\0\0\0\0\x30\x75\x30\x75\x20\0\x01\x01", 20),
       "not a PNG image"},
      {"huge.png",
       std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\0\x01\x08\x06\0\0\0\0\0\0\0", 33),
       "is 20000 x 1 pixels; textures are at most 8192 on a side"},
      {"overlong_chunk.png",
       std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\1\0\0\0\1\x08\x06\0\0\0\x1f\x15\xc4\x89"
                   "\x7f\xff\xff\xffIDATx\xda\0\0\0\0",
                   47),
       "is truncated: a chunk runs past the end of the file"},
      {"overlong_last_chunk.png",
       std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\1\0\0\0\1\x08\x06\0\0\0\x1f\x15\xc4\x89"
                   "\x7f\xff\xff\xffIDAT",
                   41),
       "is truncated: a chunk runs past the end of the file"},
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

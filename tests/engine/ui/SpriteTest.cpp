/*
 * Checks loading PNG sprites through Resources and sizing an Image from one. The fixture points
 * the data path at the test data and collects error lines, so a test can tell a clean load from a
 * failed one.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/io/Resources.h"
#include "engine/ui/Sprite.h"
#include "tests/engine/ui/UiFixture.h"

namespace ui_test {
namespace {

class Sprites : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    savedDataPath_ = Application::dataPath;
    Application::dataPath = TETHERED_TEST_DATA_DIR "/data";
    // Drops what was loaded under the earlier data path, so that a cached asset cannot answer for
    // a test file.
    Resources::UnloadAll();
    sink_ = Debug::AddSink([this](LogLevel l, std::string_view t) {
      if (l == LogLevel::Error) errors.emplace_back(t);
    });
  }
  void TearDown() override {
    // The sink captures this, so it must go before the fixture does; a later log line would
    // otherwise write into a destroyed errors vector.
    Debug::RemoveSink(sink_);
    Resources::UnloadAll();
    Application::dataPath = savedDataPath_;
    UiTest::TearDown();
  }
  std::vector<std::string> errors;

 private:
  std::string savedDataPath_;
  std::uint64_t sink_ = 0;
};

TEST_F(Sprites, PngLoadsAtItsNaturalSizeAndSizesAnImage) {
  auto sprite = Resources::Load<Sprite>("Sprites/Dot");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->resourcePath(), "Sprites/Dot");
  EXPECT_EQ(sprite->size(), (Vector2{3, 2}));
  EXPECT_EQ(sprite->pivot, (Vector2{1.5f, 1}));
  ASSERT_NE(sprite->texture, nullptr);
  // Three by two pixels of four bytes, 24 in all. Index 2 is the third byte, blue, of the first
  // pixel.
  ASSERT_EQ(sprite->texture->pixels.size(), 3u * 2u * 4u);
  EXPECT_EQ(sprite->texture->pixels[2], 255);                 // bottom row first: blue
  EXPECT_EQ(Resources::Load<Sprite>("Sprites/Dot"), sprite);  // loaded once, shared

  Image* img = Box("Icon", root(), {0, 0}, {50, 50});
  img->sprite = sprite;
  img->SetNativeSize();
  EXPECT_EQ(img->rectTransform()->rect().size(), (Vector2{3, 2}));
  EXPECT_TRUE(errors.empty());
}

TEST_F(Sprites, UnreadablePngIsNullWithAnErrorNamingTheFile) {
  EXPECT_EQ(Resources::Load<Sprite>("Sprites/Broken"), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Broken.png"), std::string::npos) << errors[0];
  EXPECT_EQ(Resources::Load<Sprite>("Sprites/Missing"), nullptr);
  // The game goes on: a good sprite still loads.
  EXPECT_NE(Resources::Load<Sprite>("Sprites/Dot"), nullptr);
}

}  // namespace
}  // namespace ui_test

/*
 * Checks that materials load from JSON files, that faults are reported with file and JSON path,
 * and that clones are independent. Each test writes its files into a fresh resource folder and
 * loads them back, either through Resources, which logs a fault and returns null, or through
 * Material::LoadFile, which throws LoadError. A bad texture is milder than a bad material: it is
 * logged and the rest of the material still loads.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "engine/fx/FxComponents.h"
#include "engine/fx/Material.h"
#include "tests/engine/fx/FxTestSupport.h"

using namespace engine;

namespace {

// Writes an opaque white RGBA image with tightly packed rows of w * 4 bytes. A failed ASSERT
// returns from this helper only, so the calling test carries on.
void WritePng(const std::string& file, int w, int h) {
  std::vector<unsigned char> px(static_cast<std::size_t>(w * h * 4), 255);
  ASSERT_NE(stbi_write_png(file.c_str(), w, h, 4, px.data(), w * 4), 0);
}

class MaterialTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterFxComponents(); }
  fx_test::ResourceDir dir;
};

TEST_F(MaterialTest, LoadsEveryPropertyFromItsFile) {
  WritePng(dir.Path("Textures/Fur.png"), 4, 2);
  dir.Write("Materials/Rope.mat.json", R"({
    "shader": "Tethered/Rope", "color": "#ff800080", "mainTexture": "Textures/Fur",
    "floats": {"_Eaten": 0.25, "_Width": 2}, "colors": {"_EmissionColor": [0, 1, 0]}})");

  auto m = Resources::Load<Material>("Materials/Rope");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->resourcePath(), "Materials/Rope");
  EXPECT_EQ(m->shader, "Tethered/Rope");
  // In "#ff800080" the pairs are red, green, blue and alpha, so green and alpha are both hex 80,
  // which is 128 of 255.
  EXPECT_FLOAT_EQ(m->color.g, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(m->color.a, 128.0f / 255.0f);
  ASSERT_TRUE(m->mainTexture);
  EXPECT_EQ(m->mainTexture->width, 4);
  EXPECT_FLOAT_EQ(m->GetFloat("_Eaten"), 0.25f);
  EXPECT_FLOAT_EQ(m->GetFloat("_Width"), 2.0f);
  EXPECT_FLOAT_EQ(m->GetColor("_EmissionColor").g, 1.0f);
  EXPECT_TRUE(m->HasProperty("_EmissionColor"));
  // One asset per path: a second load is the same object.
  EXPECT_EQ(Resources::Load<Material>("Materials/Rope"), m);
}

// One line says what is wrong with the texture; the material loads without it.
TEST_F(MaterialTest, AMissingOrBrokenTextureIsReportedOnceAndTheRestLoads) {
  const std::string material = dir.Path("Materials/Plain.mat.json");
  const std::string png = dir.Path("Textures/Cut.png");
  WritePng(png, 16, 16);
  // Half of the file keeps a valid PNG start but loses the rest, so the texture is found and then
  // fails while being read.
  std::filesystem::resize_file(png, std::filesystem::file_size(png) / 2);
  struct Case {
    const char* texture;
    LogLevel level;
    std::string line;  // "*" stands for the texture loader's own words
  };
  const Case cases[] = {
      {"Textures/Nope", LogLevel::Warning,
       material + ": /mainTexture: resource 'Textures/Nope' not found; left empty"},
      {"Textures/Cut", LogLevel::Error,
       material + ": /mainTexture: resource 'Textures/Cut' cannot be loaded (" + png +
           ": /: is truncated: *); left empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texture);
    // Both cases reuse one material path, so without this the second would get the cached material
    // of the first.
    Resources::UnloadAll();
    // Both levels are captured so that a message logged at the wrong level, or at both, fails the
    // test. A missing texture is a warning and an unreadable one an error.
    fx_test::LogCapture warnings(LogLevel::Warning), errors(LogLevel::Error);
    dir.Write("Materials/Plain.mat.json",
              std::string(R"({"mainTexture": ")") + c.texture + R"(", "floats": {"_A": 1}})");
    auto m = Resources::Load<Material>("Materials/Plain");
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->mainTexture);
    EXPECT_FLOAT_EQ(m->GetFloat("_A"), 1.0f);
    auto& reported = c.level == LogLevel::Error ? errors.lines : warnings.lines;
    auto& quiet = c.level == LogLevel::Error ? warnings.lines : errors.lines;
    // Must be fatal, because the code below reads the first entry.
    ASSERT_EQ(reported.size(), 1u);
    const auto star = c.line.find('*');
    if (star == std::string::npos) {
      EXPECT_EQ(reported[0], c.line);
    } else {
      // The text before and after the star is matched separately, leaving the loader's own wording
      // free to change.
      EXPECT_TRUE(reported[0].starts_with(c.line.substr(0, star))) << reported[0];
      EXPECT_TRUE(reported[0].ends_with(c.line.substr(star + 1))) << reported[0];
    }
    // The streamed message is evaluated only on failure, when the list has an entry, so quiet[0]
    // is not read on an empty list.
    EXPECT_TRUE(quiet.empty()) << quiet[0];
  }
}

// One faulty file and the error expected from it. An empty path means that the document as a whole
// is at fault.
struct BadMaterial {
  const char* name;
  const char* json;
  const char* where;   // JSON path in the message
  const char* reason;  // part of the reason
};

class MalformedMaterial : public MaterialTest, public ::testing::WithParamInterface<BadMaterial> {};

TEST_P(MalformedMaterial, FailsNamingFilePathAndReason) {
  const BadMaterial& c = GetParam();
  std::string file = dir.Write("Materials/Bad.mat.json", c.json);
  try {
    Material::LoadFile(file);
    // Reached only if nothing was thrown; it records the failure and returns from the test.
    FAIL() << "no error for " << c.name;
  } catch (const LoadError& e) {
    EXPECT_EQ(e.file(), file);
    EXPECT_EQ(e.jsonPath(), c.where);
    EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
  }
  // Through Resources the same fault is logged with the file name and gives null.
  fx_test::LogCapture errors(LogLevel::Error);
  EXPECT_FALSE(Resources::Load<Material>("Materials/Bad"));
  ASSERT_EQ(errors.lines.size(), 1u);
  EXPECT_NE(errors.lines[0].find("Bad.mat.json"), std::string::npos);
}

// The reason is matched as a substring, so entries hold just the telling words. 1e400 fails during
// parsing, before any field is visited, so its path is empty although the number sits under
// floats. The last argument makes test names from the name field, which must therefore be unique
// and use only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedMaterial,
    ::testing::Values(BadMaterial{"NotJson", "{\"shader\": ", "", "not valid JSON"},
                      BadMaterial{"NotAnObject", "[1, 2]", "", "expected a material object"},
                      BadMaterial{"BadColour", R"({"color": "#12"})", "/color", "colour"},
                      BadMaterial{"FloatsNotObject", R"({"floats": [1]})", "/floats", "named numbers"},
                      BadMaterial{"FloatNotNumber", R"({"floats": {"_Eaten": "x"}})", "/floats/_Eaten",
                                  "a number"},
                      BadMaterial{"EmptyShader", R"({"shader": ""})", "/shader", "empty"},
                      BadMaterial{"TextureNotPath", R"({"mainTexture": 3})", "/mainTexture", "resource path"},
                      BadMaterial{"NumberBeyondDouble", R"({"floats": {"_Eaten": 1e400}})", "",
                                  "holds a number out of range: number overflow parsing '1e400'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MaterialTest, CloneIsAnIndependentUnnamedCopy) {
  Material original;
  original.SetName("Fur");
  original.SetResourcePath("Materials/Fur");
  original.SetFloat("_A", 1.0f);
  original.SetColor("_Tint", Color::red());
  auto copy = original.Clone();
  EXPECT_EQ(copy->name(), "Fur (Instance)");
  // The path identifies the asset in saved files, so a copy that kept it would be saved as a
  // reference and lose its edits.
  EXPECT_TRUE(copy->resourcePath().empty());
  copy->SetFloat("_A", 5.0f);
  copy->SetColor("_Tint", Color::blue());
  copy->color = Color::black();
  EXPECT_FLOAT_EQ(original.GetFloat("_A"), 1.0f);
  EXPECT_FLOAT_EQ(original.GetColor("_Tint").r, 1.0f);
  // The original's colour was never set, so this relies on the default having full red.
  EXPECT_FLOAT_EQ(original.color.r, 1.0f);
}

}  // namespace

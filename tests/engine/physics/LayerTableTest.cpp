/*
 * Checks how the layer table is loaded from JSON, how it rejects bad files and how its ignored
 * pairs act on moving bodies. The fixture listens to the debug log and collects error messages, so
 * tests can require both the failure and its wording. The table is shared by the whole process, so
 * TearDown puts the defaults back. The parameterized suite runs one routine over many malformed
 * files, each expected to log a single error and leave the default table in place.
 */
#include <filesystem>
#include <fstream>

#include "engine/core/Debug.h"
#include "engine/io/SerializeContext.h"
#include "engine/physics/LayerMask.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace engine;

namespace {

class LayerTableTest : public physics_test::PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    // The callback holds this, so the sink must be removed before the fixture is destroyed; sink_
    // is the handle for that.
    sink_ = Debug::AddSink([this](LogLevel level, std::string_view text) {
      // Only errors are kept, so other log levels do not disturb the counts checked below.
      if (level == LogLevel::Error) errors_.emplace_back(text);
    });
  }
  void TearDown() override {
    Debug::RemoveSink(sink_);
    LayerTable::UseDefaults();
    PhysicsTest::TearDown();
  }
  std::string WriteFile(const std::string& name, const std::string& text) {
    auto path = std::filesystem::temp_directory_path() / ("tethered_layers_" + name + ".json");
    // The temporary stream is flushed and closed here, before the caller loads the file.
    std::ofstream(path) << text;
    return path.string();
  }

  std::uint64_t sink_ = 0;
  std::vector<std::string> errors_;
};

TEST_F(LayerTableTest, ShippedFileNamesTheGameLayers) {
  ASSERT_TRUE(LayerTable::Load(std::string(TETHERED_ASSETS_DIR) + "/Config/layers.json"));
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("TransparentFX"), 1);
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  for (const char* name : {"CatOrDog", "Ground", "Wheat", "Obstacle", "Ball", "IceCream"}) {
    int layer = LayerMask::NameToLayer(name);
    // The exact numbers of the game's layers are left open; they only have to lie at 8 or above
    // and map back to the same name.
    ASSERT_GE(layer, 8) << name;
    EXPECT_EQ(LayerMask::LayerToName(layer), name);
  }
  EXPECT_EQ(LayerMask::NameToLayer("Nothing"), -1);
  // A mask has one bit per layer number: layers 0 and 5 give 1 + 32 = 33.
  EXPECT_EQ(LayerMask::GetMask("Default", "UI"), (1 << 0) | (1 << 5));
  // The pets walk through the wheat they mow; the ground stops them.
  EXPECT_FALSE(LayerTable::Collides(LayerMask::NameToLayer("CatOrDog"), LayerMask::NameToLayer("Wheat")));
  EXPECT_TRUE(LayerTable::Collides(LayerMask::NameToLayer("CatOrDog"), LayerMask::NameToLayer("Ground")));
  // A spat ice-cream ball leaves from inside a head and flies through the pets.
  EXPECT_FALSE(LayerTable::Collides(LayerMask::NameToLayer("CatOrDog"), LayerMask::NameToLayer("IceCream")));
  EXPECT_TRUE(LayerTable::Collides(LayerMask::NameToLayer("IceCream"), LayerMask::NameToLayer("Ground")));
}

struct BadFile {
  // Becomes both the file name and the test name, so it must be unique and limited to characters
  // GoogleTest accepts in names.
  const char* label;
  const char* text;
  const char* reason;  // part of the logged error
};

// Adds the parameter to the fixture above, so each case gets its own log sink and an empty error
// list.
class MalformedLayers : public LayerTableTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(MalformedLayers, LogFileAndReasonAndFallBackToDefaults) {
  const BadFile& bad = GetParam();
  // Something other than the defaults first, to see the fallback replace it.
  ASSERT_TRUE(LayerTable::LoadJson(Json{{"layers", {"Only"}}}, "setup"));
  ASSERT_EQ(LayerTable::Find("Only"), 0);
  std::string file = WriteFile(bad.label, bad.text);
  EXPECT_FALSE(LayerTable::Load(file));
  // The list is not cleared after the set-up load, so this also proves that load logged no error.
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find(file), std::string::npos) << errors_[0];
  EXPECT_NE(errors_[0].find(bad.reason), std::string::npos) << errors_[0];
  EXPECT_EQ(LayerTable::Find("Only"), -1);
  EXPECT_EQ(LayerTable::Find("CatOrDog"), 8);
  // Layers 0 and 31 are the two ends of the 32-layer table.
  EXPECT_TRUE(LayerTable::Collides(0, 31));
}

// TooMany repeats empty names, which must be reported as too many and not as duplicates. The layer
// number 4294967297 is 2^32 + 1 and would turn into 1 if cut to 32 bits, so the message must show
// it whole. 1e400 lies beyond the largest double, about 1.8e308, and fails in parsing. Positions
// in messages count from zero, so /layers/1 is the second name.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedLayers,
    ::testing::Values(
        BadFile{"NotJson", "{\"layers\": [", "not valid JSON"},
        BadFile{"NotObject", "[1, 2]", "expected an object"}, BadFile{"NoLayers", "{}", "missing \"layers\""},
        BadFile{"LayersNotArray", "{\"layers\": \"Default\"}", "expected an array"},
        BadFile{"NameNotString", "{\"layers\": [\"Default\", 7]}", "/layers/1"},
        BadFile{
            "TooMany",
            "{\"layers\": [\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\","
            "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"x\"]}",
            "at most 32"},
        BadFile{"Duplicate", "{\"layers\": [\"A\", \"A\"]}", "duplicate layer name 'A'"},
        BadFile{"UnknownInPair", "{\"layers\": [\"A\"], \"ignoreCollisions\": [[\"A\", \"B\"]]}",
                "unknown layer 'B'"},
        BadFile{"PairShape", "{\"layers\": [\"A\"], \"ignoreCollisions\": [[\"A\"]]}", "pair of layer names"},
        BadFile{"LayerNumberBeyond32Bits",
                "{\"layers\": [\"A\"], \"ignoreCollisions\": [[\"A\", 4294967297]]}",
                "/ignoreCollisions/0/1: expected a layer name, found the number 4294967297"},
        BadFile{"NumberBeyondDouble", "{\"layers\": [\"A\"], \"gravity\": 1e400}",
                "/: holds a number out of range: number overflow parsing '1e400'"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LayerTableTest, MissingFileIsAnErrorToo) {
  EXPECT_FALSE(LayerTable::Load("/nonexistent/layers.json"));
  ASSERT_EQ(errors_.size(), 1u);
  // The message reads file, position in the document, then reason; the position is the root
  // because nothing was parsed.
  EXPECT_NE(errors_[0].find("/nonexistent/layers.json: /: cannot be read"), std::string::npos) << errors_[0];
}

// Bullet's filter needs each side's group in the other's mask; ignoring a pair in the matrix
// must drop it both ways, for bodies already in the world too.
TEST_F(LayerTableTest, IgnoredPairsPassThroughEachOther) {
  int ground = LayerMask::NameToLayer("Ground"), ball = LayerMask::NameToLayer("Ball");
  Box("Floor", {0, -0.5f, 0}, {10, 1, 10})->layer = ground;
  GameObject* a = Ball("A", {0, 1, 0});
  a->layer = ball;
  // The control: b is not put on the ball layer, so it must stay on the floor when the pair is
  // ignored.
  GameObject* b = Ball("B", {3, 1, 0});
  Steps(60);
  EXPECT_NEAR(a->transform()->position().y, 0.5f, 0.02f);
  Physics::IgnoreLayerCollision(ground, ball);
  // Asked with the layers swapped, to show that the setting holds in both directions.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(ball, ground));
  Steps(30);
  // In 30 steps, 0.6 s, free fall covers about 1.8, taking the ball from 0.5 to roughly -1.3.
  EXPECT_LT(a->transform()->position().y, -1.0f);
  EXPECT_NEAR(b->transform()->position().y, 0.5f, 0.02f);
}

}  // namespace

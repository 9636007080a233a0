/*
 * Writes small JSON files into a temporary resource folder and loads them back as vectors of a
 * reflected struct, comparing both the values and the exact log messages. The fixture points
 * Application::dataPath at that folder and collects what is logged through a sink. A loaded path
 * is shared between calls, so resources are unloaded around each test and between malformed cases.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/io/RecordAsset.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

struct ShopItem {
  std::string id;
  int price = 0;
  bool owned = false;
  std::vector<std::string> tags;
  static void Reflect(FieldTable<ShopItem>& t) {
    // Range bounds the field declared just before it: price, not owned or id.
    t.Field("id", &ShopItem::id)
        .Field("price", &ShopItem::price)
        .Range(0, 100000)
        .Field("owned", &ShopItem::owned);
    t.Field("tags", &ShopItem::tags);
  }
};

class RecordAssets : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("tethered-records-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "Resources/Shop");
    Application::dataPath = dir_.string();
    Resources::UnloadAll();
    sink_ = Debug::AddSink([this](LogLevel l, std::string_view t) {
      (l == LogLevel::Error ? errors_ : warnings_).push_back(std::string(t));
    });
  }
  void TearDown() override {
    // The sink captures this, so it must go before the fixture does.
    Debug::RemoveSink(sink_);
    Resources::UnloadAll();
    std::filesystem::remove_all(dir_);
    EngineTest::TearDown();
  }
  std::string Write(const std::string& name, const std::string& text) {
    std::string file = (dir_ / "Resources/Shop" / (name + ".json")).string();
    std::ofstream(file) << text;
    return file;
  }

  std::filesystem::path dir_;
  std::vector<std::string> errors_, warnings_;
  std::uint64_t sink_ = 0;
};

TEST_F(RecordAssets, ReadEveryRecordThroughTheFieldTableAndAreShared) {
  std::string file = Write("Items", R"([
      {"id": "hat", "price": 120, "tags": ["head", "red"]},
      {"id": "scarf", "owned": true, "colour": "blue"}])");
  auto items = LoadRecords<ShopItem>("Shop/Items");
  ASSERT_NE(items, nullptr);
  ASSERT_EQ(items->size(), 2u);
  EXPECT_EQ((*items)[0].id, "hat");
  EXPECT_EQ((*items)[0].price, 120);
  EXPECT_EQ((*items)[0].tags, (std::vector<std::string>{"head", "red"}));
  EXPECT_EQ((*items)[1].price, 0) << "a missing key keeps the default";
  EXPECT_TRUE((*items)[1].owned);
  EXPECT_EQ(warnings_, std::vector<std::string>{file + ": /1: unknown key \"colour\" ignored"});
  EXPECT_EQ(LoadRecords<ShopItem>("Shop/Items"), items) << "loaded once";
  EXPECT_TRUE(errors_.empty());
}

TEST_F(RecordAssets, MalformedFilesGiveNullAndOneErrorNamingFilePathAndReason) {
  struct Case {
    const char* text;
    const char* where;
  };
  // 4294967297 is 2^32 + 1 and would wrap to 1, a valid price, so the integer limits have to be
  // checked before narrowing and before the range.
  const Case cases[] = {
      {R"({"id": "hat"})", ": /: expected an array of records, found object"},
      {R"([{"id": "hat"}, {"id": "scarf", "price": "cheap"}])",
       ": /1/price: expected an integer, found string"},
      {R"([{"id": "hat", "price": 1000000}])", ": /0/price: must be in 0..100000, found 1000000"},
      {R"([{"id": "hat", "price": 4294967297}])",
       ": /0/price: expected an integer in -2147483648..2147483647"},
      {R"([{"id": "hat",)", ": /: is not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The cases reuse one file name; a result kept from the previous case would hide the new text.
    Resources::UnloadAll();
    errors_.clear();
    std::string file = Write("Bad", c.text);
    EXPECT_EQ(LoadRecords<ShopItem>("Shop/Bad"), nullptr);
    ASSERT_EQ(errors_.size(), 1u);
    // rfind at position 0 matches only a prefix, so the message may continue after the reason.
    EXPECT_EQ(errors_[0].rfind(file + c.where, 0), 0u) << errors_[0];
  }
  errors_.clear();
  EXPECT_EQ(LoadRecords<ShopItem>("Shop/Missing"), nullptr);
  EXPECT_TRUE(errors_.empty()) << "a missing resource is null without an error, as for every resource";
}

}  // namespace

/*
 * Builds bundles in memory and loads them with AssetBundle::LoadFromMemory, checking what comes
 * out or why it is refused. Good bundles come from BundleWriter through Pack. Damaged ones are
 * mostly put together by RawZip and Toc, which write entries and a table of contents exactly as
 * told, including combinations the writer would not produce. The fixture also collects error lines
 * from the log, so a test can tell an error handed back to the caller from one that was logged.
 */
#include <zip.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Resources.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using Strings = std::vector<std::string>;

namespace {

// The smallest scene that can be recognised once loaded: its one object is looked up by name.
const char* kScene = R"({"objects": [{"id": 1, "name": "FromBundle"}]})";

// Uses EXPECT, since GoogleTest's ASSERT macros cannot be used in a function that returns a value.
// After a failure the caller may get an empty string.
std::string Pack(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
  BundleWriter w(name);
  std::string error;
  for (auto& [path, bytes] : entries) EXPECT_TRUE(w.Add(path, bytes, error)) << error;
  std::string out = w.Finish(error);
  EXPECT_FALSE(out.empty()) << error;
  return out;
}

// Any zip at all, table of contents included as given, entries stored uncompressed.
std::string RawZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &err);
  // zip_close gives up the archive's hold on the buffer. This extra reference keeps it alive for
  // reading back, and zip_source_free below drops it.
  zip_source_keep(out);
  zip_t* z = zip_open_from_source(out, ZIP_TRUNCATE, &err);
  for (auto& [path, bytes] : entries) {
    // The final 0 leaves ownership with the caller. libzip reads the bytes only in zip_close, so
    // the entries have to live until then.
    zip_source_t* s = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    const zip_int64_t i = zip_file_add(z, path.c_str(), s, ZIP_FL_ENC_UTF_8);
    // Stored data appears in the file as plain text, which the flipped-byte case needs to find its
    // payload.
    zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
  }
  // The archive is written here; before this the buffer has no contents to read.
  zip_close(z);
  zip_source_open(out);
  // Seeking to the end and asking for the position gives the size for the string; the second seek
  // goes back to the start for reading.
  zip_source_seek(out, 0, SEEK_END);
  std::string bytes(static_cast<std::size_t>(zip_source_tell(out)), '\0');
  zip_source_seek(out, 0, SEEK_SET);
  zip_source_read(out, bytes.data(), bytes.size());
  zip_source_close(out);
  zip_source_free(out);
  zip_error_fini(&err);
  return bytes;
}

// Size and checksum come from the bytes passed here, which need not be those in the archive. Paths
// go in without JSON escaping, so they must contain no quotes or backslashes.
std::string Toc(const std::string& bundle, const std::vector<std::pair<std::string, std::string>>& listed) {
  std::string entries;
  for (auto& [path, bytes] : listed)
    entries += std::string(entries.empty() ? "" : ",") + R"({"path": ")" + path + R"(", "size": )" +
               std::to_string(bytes.size()) + R"(, "crc32": ")" + BundleChecksum(bytes) + "\"}";
  return R"({"format": 1, "bundle": ")" + bundle + R"(", "entries": [)" + entries + "]}";
}

class AssetBundleTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Captures this, so TearDown has to remove the sink before the fixture object goes away.
    sink_ = Debug::AddSink([this](LogLevel level, std::string_view text) {
      if (level == LogLevel::Error) errors.emplace_back(text);
    });
  }
  void TearDown() override {
    Debug::RemoveSink(sink_);
    EngineTest::TearDown();
  }
  Strings errors;
  std::uint64_t sink_ = 0;
};

TEST_F(AssetBundleTest, PackedEntriesComeBackThroughTheResourceLoadersAndScenesLoadByName) {
  const std::string bytes = Pack("level7", {{"Scenes/Lv 7.scene.json", kScene},
                                            {"Notes/readme.txt", "hello from a bundle"},
                                            {"Data/table.json", "[1, 2]"}});
  EXPECT_EQ(bytes, Pack("level7", {{"Scenes/Lv 7.scene.json", kScene},
                                   {"Notes/readme.txt", "hello from a bundle"},
                                   {"Data/table.json", "[1, 2]"}}))
      << "the same entries pack to the same bytes";
  std::string error;
  auto bundle = AssetBundle::LoadFromMemory(bytes, "level7.bundle", error);
  ASSERT_TRUE(bundle) << error;
  EXPECT_EQ(bundle->bundleName(), "level7");
  // Scenes are kept apart from the other assets and appear under their bare names. Assets come in
  // the order they were packed, with Notes ahead of Data.
  EXPECT_EQ(bundle->GetAllAssetNames(), (Strings{"Notes/readme.txt", "Data/table.json"}));
  EXPECT_EQ(bundle->GetAllScenePaths(), (Strings{"Lv 7"}));

  auto text = bundle->LoadAsset<TextAsset>("Notes/readme", error);
  ASSERT_TRUE(text) << error;
  EXPECT_EQ(text->text, "hello from a bundle");
  // Compares the pointers, not the text.
  EXPECT_EQ(text, bundle->LoadAsset<TextAsset>("Notes/readme.txt", error)) << "loaded once, by either name";
  EXPECT_FALSE(bundle->LoadAsset<TextAsset>("Notes/none", error));
  EXPECT_TRUE(error.empty()) << "absent is not an error";
  // The .json entry counts as a TextAsset too; the scene does not.
  EXPECT_EQ(bundle->LoadAllAssets<TextAsset>().size(), 2u);

  ASSERT_TRUE(SceneManager::HasSceneSource("Lv 7"));
  // Additive keeps the scenes that are already open. The scene is looked up after one more frame
  // has run.
  SceneManager::LoadScene("Lv 7", LoadSceneMode::Additive);
  RunFrames(1);
  ASSERT_NE(SceneManager::GetSceneByName("Lv 7"), nullptr);
  EXPECT_TRUE(GameObject::Find("FromBundle"));

  bundle->Unload(false);
  EXPECT_FALSE(SceneManager::HasSceneSource("Lv 7")) << "an unloaded bundle's scenes are gone";
  EXPECT_EQ(text->text, "hello from a bundle") << "loaded assets outlive the bundle";
  // This asset was loaded earlier and is still held by text, yet the unloaded bundle no longer
  // hands it out.
  EXPECT_FALSE(bundle->LoadAsset<TextAsset>("Notes/readme", error));
  EXPECT_NE(error.find("unloaded"), std::string::npos);
  // The streamed message is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// The reason is a fragment that must occur somewhere in the error.
struct BadCase {
  const char* name;
  std::string bytes;
  const char* reason;
};

TEST_F(AssetBundleTest, DamagedForeignAndHostileFilesAreRefusedNamingTheFileAndTheReason) {
  // Cutting this file in half loses the zip directory, which stands at the end.
  const std::string good = Pack("b", {{"Notes/a.txt", std::string(4000, 'a') + "PAYLOAD"}});
  std::string flipped = RawZip(
      {{"toc.json", Toc("b", {{"Notes/a.txt", "PAYLOAD-CONTENT"}})}, {"Notes/a.txt", "PAYLOAD-CONTENT"}});
  // The table holds the checksum but not the payload, so the search finds the entry's own data.
  // Index 3 is 'L' (0x4C), which becomes 'l' (0x6C): the length stays the same and the content no
  // longer matches.
  flipped[flipped.find("PAYLOAD-CONTENT") + 3] ^= 0x20;
  const BadCase cases[] = {
      {"empty", "", "not a bundle"},
      {"foreign", "PK\3\4 this is not really a zip archive at all", "not a bundle"},
      {"truncated", good.substr(0, good.size() / 2), "not a bundle"},
      {"flipped byte", flipped, "Notes/a.txt"},
      {"lying table", RawZip({{"toc.json", Toc("b", {{"Notes/a.txt", "other"}})}, {"Notes/a.txt", "abcde"}}),
       "fails its checksum"},
      {"no table", RawZip({{"Notes/a.txt", "x"}}), "no table of contents"},
      {"escaping entry", RawZip({{"toc.json", Toc("b", {})}, {"../../evil.txt", "x"}}), "outside the bundle"},
      {"escaping listing", RawZip({{"toc.json", Toc("b", {{"/etc/passwd", "x"}})}}), "outside the bundle"},
      {"unlisted entry", RawZip({{"toc.json", Toc("b", {})}, {"Notes/extra.txt", "x"}}), "not in the table"},
      {"missing entry", RawZip({{"toc.json", Toc("b", {{"Notes/gone.txt", "x"}})}}), "missing"},
      {"bad table", RawZip({{"toc.json", "{\"format\": 1, \"entries\": ["}}), "damaged"},
      {"other format", RawZip({{"toc.json", R"({"format": 9, "bundle": "b", "entries": []})"}}), "format"},
  };
  // In the lying table "other" and "abcde" are both 5 bytes long, so the size agrees and the
  // checksum alone gives it away. The escaping entry is also unlisted, yet must be reported as
  // outside the bundle, so that check has to come first.
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(AssetBundle::LoadFromMemory(c.bytes, "/downloads/b.bundle", error));
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(error.rfind("/downloads/b.bundle: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  EXPECT_TRUE(errors.empty()) << "refusals are returned, not logged";
}

TEST_F(AssetBundleTest, WriterRefusesUnsafeAndRepeatedPaths) {
  BundleWriter w("b");
  std::string error;
  // Besides climbing, absolute and malformed paths, the list has toc.json, the name under which
  // the bundle keeps its own table.
  for (const char* path : {"../x", "/abs", "a//b", "a/./b", "C:/x", "a\\b", "", "toc.json", "dir/"})
    EXPECT_FALSE(w.Add(path, "x", error)) << path;
  EXPECT_TRUE(w.Add("Skins/Red.mat.json", "{}", error));
  // The first Add succeeded, so the refusal is due to the repeated path alone.
  EXPECT_FALSE(w.Add("Skins/Red.mat.json", "{}", error));
  EXPECT_NE(error.find("twice"), std::string::npos);
}

TEST_F(AssetBundleTest, ManifestListsBundlesAndDependenciesAndRefusesUnknownOnes) {
  // The manifest is an ordinary entry of a bundle, loaded like other assets.
  const std::string text =
      AssetBundleManifest::Write({{"level7", {"shared", "skins"}}, {"skins", {"shared"}}, {"shared", {}}});
  const std::string bytes = Pack("ABundles", {{"AssetBundleManifest.json", text}});
  std::string error;
  auto bundle = AssetBundle::LoadFromMemory(bytes, "ABundles", error);
  ASSERT_TRUE(bundle) << error;
  auto manifest = bundle->LoadAsset<AssetBundleManifest>(AssetBundleManifest::kAssetName, error);
  ASSERT_TRUE(manifest) << error;
  // Written as level7, skins, shared but returned in alphabetical order.
  EXPECT_EQ(manifest->GetAllAssetBundles(), (Strings{"level7", "shared", "skins"}));
  EXPECT_EQ(manifest->GetDirectDependencies("level7"), (Strings{"shared", "skins"}));
  // level7 reaches shared both directly and through skins, yet it is listed once.
  EXPECT_EQ(manifest->GetAllDependencies("level7"), (Strings{"shared", "skins"}));
  EXPECT_EQ(manifest->GetAllDependencies("skins"), (Strings{"shared"}));
  EXPECT_TRUE(manifest->GetAllDependencies("nothing").empty());

  auto broken = AssetBundle::LoadFromMemory(
      Pack("ABundles", {{"AssetBundleManifest.json", R"({"bundles": {"a": {"dependencies": ["b"]}}})"}}),
      "ABundles", error);
  // The bundle itself opens, as its table and checksums are right. The bad dependency comes to
  // light when the manifest is loaded, and the error then names both the bundle and the entry.
  ASSERT_TRUE(broken) << error;
  EXPECT_FALSE(broken->LoadAsset<AssetBundleManifest>("AssetBundleManifest", error));
  EXPECT_NE(error.find("'b' is not a bundle of the manifest"), std::string::npos) << error;
  EXPECT_NE(error.find("ABundles: entry 'AssetBundleManifest.json'"), std::string::npos) << error;
}

}  // namespace

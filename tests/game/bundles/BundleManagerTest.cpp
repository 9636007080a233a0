/*
 * Tests the bundle loader on real files and against a loopback web server. Bundles are packed in
 * memory and written to a scratch StreamingAssets folder; loads and saves return tasks, which
 * Await drives by running frames. Content bundles are scrambled through MyStream before they are
 * stored, while manifests stay plain. BundleManager keeps its records, download count and init
 * flag in static state, so the fixture resets it before and after each test, and web requests are
 * aborted before the scratch folder is removed.
 */
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/bundle/BundleWriter.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/io/Resources.h"
#include "game/bundles/BundleManager.h"
#include "game/bundles/MyStream.h"
#include "tests/engine/net/LoopbackServer.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

namespace {

// The smallest scene that leaves a trace: one root object that GameObject::Find can look up after
// the load.
const char* kLevel = R"({"objects": [{"id": 1, "name": "BundledLevelRoot"}]})";

// Builds a bundle in memory, keeping the entries in the order given, and then scrambles the
// finished bytes in place. It checks with EXPECT because ASSERT cannot be used in a function that
// returns a value.
std::string Pack(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries,
                 bool scrambled = true) {
  BundleWriter w(name);
  std::string error;
  for (auto& [path, bytes] : entries) EXPECT_TRUE(w.Add(path, bytes, error)) << error;
  std::string out = w.Finish(error);
  EXPECT_FALSE(out.empty()) << error;
  if (scrambled) MyStream::WriteData(out);
  return out;
}

// Maps each bundle name to its direct dependencies. It is packed without scrambling, because the
// manifest loader reads the plain form and refuses a scrambled one.
std::string Manifest(const std::map<std::string, std::vector<std::string>>& bundles) {
  return Pack("ABundles", {{"AssetBundleManifest.json", AssetBundleManifest::Write(bundles)}}, false);
}

void WriteFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  // The temporary stream closes at the end of the statement, so the bytes are written out before a
  // load can ask for them. An existing file is replaced.
  std::ofstream(p, std::ios::binary) << bytes;
}

// A missing file reads as an empty string, so comparing with the expected bytes also checks that
// the file exists.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A data folder with StreamingAssets/ABundles and a persistent folder, both under one scratch
// folder (with a space in its name, as players' folders have).
class BundleManagerTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    BundleManager::Reset();
    // The process id keeps test processes that run side by side out of each other's folders.
    root = fs::temp_directory_path() / ("tethered bundles " + std::to_string(::getpid()));
    fs::remove_all(root);
    Application::dataPath = (root / "assets").string();
    Application::persistentDataPath = (root / "persistent").string();
    fs::create_directories(root / "persistent");
    streaming = root / "assets" / "StreamingAssets" / "ABundles";
    // Only the parent folder is created, so the first save or copy has to make ABundles itself.
    persistent = root / "persistent" / "ABundles";
    WriteFile(streaming / "level7", Pack("level7", {{"Scenes/Lv 7.scene.json", kLevel},
                                                    {"Notes/readme.txt", "from the bundle"},
                                                    {"Notes/other.txt", "second"}}));
    WriteFile(streaming / "skins", Pack("skins", {{"Skins/list.json", "[]"}}));
    // Collects error lines only. The sink captures the fixture, so it must be removed before the
    // fixture is destroyed.
    sink_ = Debug::AddSink([this](LogLevel level, std::string_view text) {
      if (level == LogLevel::Error) errors.emplace_back(text);
    });
  }
  // Requests are aborted first, so none can finish into a manager that has been reset or write
  // into the folder that is removed last.
  void TearDown() override {
    WebRequest::AbortAll();
    BundleManager::Reset();
    Debug::RemoveSink(sink_);
    EngineTest::TearDown();
    fs::remove_all(root);
  }

  // Frames until the task completes; frames never wait on the network themselves.
  template <class T>
  static void Await(const Task<T>& task) {
    // At most 5000 frames with a 1 ms pause after each, so a stuck task fails after roughly five
    // seconds or more. The pause gives the network time to progress, which running frames alone
    // would not.
    for (int i = 0; i < 5000 && !task.IsCompleted(); ++i) {
      RunFrames(1);
      if (!task.IsCompleted()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Leaves only Await when it fails, so tests still check IsSucceeded or IsFaulted before they
    // rely on a result.
    ASSERT_TRUE(task.IsCompleted());
  }

  fs::path root, streaming, persistent;
  Strings errors;
  std::uint64_t sink_ = 0;
};

TEST_F(BundleManagerTest, PathsFollowTheTwoFolders) {
  const std::string data = Application::dataPath, pers = Application::persistentDataPath;
  EXPECT_EQ(BundleManager::BundleFolderName(), "ABundles");
  EXPECT_EQ(BundleManager::StreamingAssetPath(true), data + "/StreamingAssets");
  EXPECT_EQ(BundleManager::StreamingAssetPath(false), data + "/StreamingAssets");
  EXPECT_EQ(BundleManager::StreamingAssetBundlePath(true), data + "/StreamingAssets/ABundles/");
  EXPECT_EQ(BundleManager::PersistentPath(true), pers);
  EXPECT_EQ(BundleManager::PersistentPath(false), "file://" + WebRequest::EscapePath(pers));
  EXPECT_NE(BundleManager::PersistentPath(false).find("%20"), std::string::npos)
      << "a web form holds no spaces";
  EXPECT_EQ(BundleManager::PersistentBundlePath(true), pers + "/ABundles/");
  EXPECT_EQ(BundleManager::PersistentBundlePath(false), BundleManager::PersistentPath(false) + "/ABundles/");
}

TEST_F(BundleManagerTest, TheSameBundleLoadedTwiceIsOneRecordAndOneDownloadEvenWhenOverlapping) {
  auto first = BundleManager::LoadBundle("level7", true);
  auto second = BundleManager::LoadBundle("level7", true);  // while the first is in flight
  // The second call has been made by now, so the two loads really overlap and must share a single
  // download.
  EXPECT_FALSE(first.IsCompleted());
  Await(first);
  Await(second);
  ASSERT_TRUE(first.IsSucceeded()) << first.Error();
  EXPECT_EQ(first.Result(), second.Result());
  auto third = BundleManager::LoadBundle("level7", true);
  EXPECT_TRUE(third.IsCompleted()) << "a cached bundle comes at once";
  EXPECT_EQ(third.Result(), first.Result());
  EXPECT_EQ(first.Result()->referencedCount, 1) << "a repeated load does not raise the count";
  EXPECT_EQ(BundleManager::bundleDownloads(), 1);
  EXPECT_TRUE(BundleManager::bundleDict.ContainsKey("level7"));
}

TEST_F(BundleManagerTest, UnloadForgetsTheBundleKeepsItsAssetsAndTheNextLoadDownloadsAgain) {
  // The asset is named without its extension; "Notes/readme" finds the entry "Notes/readme.txt".
  auto text = BundleManager::LoadAsset<TextAsset>("level7", "Notes/readme");
  Await(text);
  ASSERT_TRUE(text.IsSucceeded()) << text.Error();
  EXPECT_EQ(text.Result()->text, "from the bundle");
  // Taken before the unload, so that the record can still be examined after the table has dropped
  // it.
  auto infos = BundleManager::bundleDict.GetValueByKey("level7");
  ASSERT_TRUE(infos);
  EXPECT_FALSE(BundleManager::Unload("never-loaded"));
  EXPECT_TRUE(BundleManager::Unload("level7"));
  EXPECT_FALSE(BundleManager::bundleDict.ContainsKey("level7"));
  EXPECT_FALSE(BundleManager::bundleDict.ContainsValue(infos));
  EXPECT_EQ(infos->assetBundle, nullptr);
  // Unloading also withdraws the bundle's scenes, so the scene manager no longer offers them by
  // name.
  EXPECT_FALSE(SceneManager::HasSceneSource("Lv 7"));
  EXPECT_EQ(text.Result()->text, "from the bundle") << "loaded assets stay alive";
  EXPECT_FALSE(BundleManager::Unload("level7"));

  auto again = BundleManager::LoadBundle("level7", true);
  Await(again);
  ASSERT_TRUE(again.IsSucceeded());
  EXPECT_NE(again.Result(), infos);
  EXPECT_EQ(BundleManager::bundleDownloads(), 2);
}

TEST_F(BundleManagerTest, AssetsNamesAndScenesOfABundle) {
  auto names = BundleManager::GetAllAssetNames("level7");
  Await(names);
  // The scene entry is not listed as an asset, and the rest come in the order they were packed.
  EXPECT_EQ(names.Result(), (Strings{"Notes/readme.txt", "Notes/other.txt"}));
  auto all = BundleManager::LoadAllAssets<TextAsset>("level7");
  Await(all);
  EXPECT_EQ(all.Result().size(), 2u);
  auto missing = BundleManager::LoadAsset<TextAsset>("level7", "Notes/none");
  Await(missing);
  EXPECT_TRUE(missing.IsFaulted());
  EXPECT_NE(missing.Error().find("has no asset 'Notes/none'"), std::string::npos) << missing.Error();

  auto additive = BundleManager::LoadScene("level7", "Lv 7", LoadSceneMode::Additive);
  EXPECT_FALSE(additive.IsCompleted()) << "a scene loads in a later frame";
  Await(additive);
  ASSERT_TRUE(additive.IsSucceeded()) << additive.Error();
  EXPECT_NE(SceneManager::GetSceneByName("Lv 7"), nullptr);
  EXPECT_NE(SceneManager::GetActiveScene()->name(), "Lv 7");
  EXPECT_TRUE(GameObject::Find("BundledLevelRoot"));

  // The task and the operation finish separately: the task succeeds once the load has been asked
  // for, while isDone stays false until the scene operation ends.
  auto op = BundleManager::LoadSceneSync("level7", "Lv 7", LoadSceneMode::Single);
  ASSERT_TRUE(op.IsSucceeded()) << "the bundle is cached, so the load is asked for at once";
  EXPECT_FALSE(op.Result()->isDone);
  Await(BundleManager::LoadScene("level7", "Lv 7", LoadSceneMode::Single));
  EXPECT_TRUE(op.Result()->isDone) << "replaced by the later single load";
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Lv 7");

  // No Await is needed: the bundle is cached, so the missing scene name is found out within the
  // call.
  auto noScene = BundleManager::LoadScene("level7", "Lv 8", LoadSceneMode::Single);
  EXPECT_TRUE(noScene.IsFaulted());
  EXPECT_NE(noScene.Error().find("has no scene 'Lv 8'"), std::string::npos) << noScene.Error();
}

TEST_F(BundleManagerTest, MissingAndDamagedBundlesFailNamingThePath) {
  WriteFile(streaming / "plain", Pack("plain", {{"a.txt", "x"}}, false));  // never scrambled
  // Cut after scrambling, so the file begins like a real bundle and ends after 300 bytes.
  WriteFile(streaming / "cut", Pack("cut", {{"a.txt", std::string(5000, 'x')}}).substr(0, 300));
  struct Case {
    const char* name;
    const char* reason;
  };
  for (const Case& c :
       {Case{"nothing", "nothing"}, Case{"plain", "not a bundle"}, Case{"cut", "not a bundle"}}) {
    SCOPED_TRACE(c.name);
    auto load = BundleManager::LoadBundle(c.name, true);
    Await(load);
    ASSERT_TRUE(load.IsFaulted());
    EXPECT_NE(load.Error().find(c.reason), std::string::npos) << load.Error();
    // The file that does not exist is only required to be named in its error. The two that were
    // fetched but could not be opened carry the full message with the path.
    if (std::string(c.name) != "nothing") {
      const std::string prefix =
          "Null AssetBundle ,Path : " + BundleManager::StreamingAssetBundlePath(false) + c.name;
      // Searching backwards from position 0 can match only at the start, so this tests that the
      // message begins with the prefix.
      EXPECT_EQ(load.Error().rfind(prefix, 0), 0u) << load.Error();
    }
    // A failed load leaves no record behind, so a later load is not answered with a broken bundle.
    EXPECT_FALSE(BundleManager::bundleDict.ContainsKey(c.name));
  }
  auto asset = BundleManager::LoadAsset<TextAsset>("nothing", "a");
  Await(asset);
  EXPECT_TRUE(asset.IsFaulted()) << "the load's error becomes the operation's";
}

TEST_F(BundleManagerTest, InitLoadsEveryBundleOfTheMainManifestOnceAndAFailureLeavesItUndone) {
  // "gone" is listed but has no file, which is enough to fail the whole initialisation.
  WriteFile(streaming / "ABundles", Manifest({{"level7", {"skins"}}, {"skins", {}}, {"gone", {}}}));
  auto failing = BundleManager::Init();
  Await(failing);
  EXPECT_TRUE(failing.IsFaulted());
  EXPECT_NE(failing.Error().find("gone"), std::string::npos) << failing.Error();
  EXPECT_FALSE(BundleManager::IsIinit);

  // Drops whatever the failed run had already loaded and sets the download count back to zero, so
  // that the count of 2 below belongs to the second run alone.
  BundleManager::Reset();
  WriteFile(streaming / "ABundles", Manifest({{"level7", {"skins"}}, {"skins", {}}}));
  auto init = BundleManager::Init();
  Await(init);
  ASSERT_TRUE(init.IsSucceeded()) << init.Error();
  EXPECT_TRUE(BundleManager::IsIinit);
  EXPECT_EQ(BundleManager::bundleDict.Keys().size(), 2u);
  EXPECT_TRUE(BundleManager::Init().IsSucceeded()) << "done once, then at once";
  // One download each for level7 and skins. Skins is both a dependency and an entry of its own,
  // yet it is fetched once, and the manifest does not count.
  EXPECT_EQ(BundleManager::bundleDownloads(), 2);

  auto main = BundleManager::LoadMainManifest(true);
  ASSERT_TRUE(main);
  EXPECT_EQ(main->GetDirectDependencies("level7"), (Strings{"skins"}));
  // The persistent folder holds no manifest in this test, so the answer can only be the one
  // already cached.
  EXPECT_EQ(BundleManager::LoadMainManifest(false), main) << "cached from its first load";
  auto fresh = BundleManager::LoadManifest("ABundles");
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh, main) << "LoadManifest is not cached";
  EXPECT_FALSE(BundleManager::LoadManifest("level7")) << "a scrambled bundle is no manifest";
  EXPECT_FALSE(errors.empty());
}

TEST_F(BundleManagerTest, DownloadsReplaceTheSavedFileOnlyWhenCompleteAndSound) {
  LoopbackServer server;
  const std::string good = Pack("level7", {{"Scenes/Lv 7.scene.json", kLevel}});
  const std::string newer = Pack("level7", {{"Scenes/Lv 7.scene.json", kLevel}, {"Notes/n.txt", "v2"}});
  std::string damaged = newer;
  // Flips a single bit in the middle. The length stays right, so the damage shows only when the
  // content is checked.
  damaged[damaged.size() / 2] ^= 0x40;
  server.Serve("/level7", good);
  server.Serve("/damaged", damaged);
  server.Fail("/error", 503);
  server.Drop("/dropped", newer);

  auto save = BundleManager::SaveToPersistent(server.url("/level7"), "/ABundles/level7");
  Await(save);
  ASSERT_TRUE(save.IsSucceeded()) << save.Error();
  EXPECT_EQ(ReadFile(persistent / "level7"), good);

  struct Case {
    const char* path;
    const char* reason;
  };
  // Each source fails in its own way after a good file has been saved. The error must name both
  // the address and the reason, and the saved file must keep its bytes.
  for (const Case& c : {Case{"/error", "HTTP 503"}, Case{"/dropped", "before the whole body arrived"},
                        Case{"/missing", "HTTP 404"}, Case{"/damaged", "damaged"}}) {
    SCOPED_TRACE(c.path);
    auto failed = BundleManager::SaveToPersistent(server.url(c.path), "/ABundles/level7");
    Await(failed);
    ASSERT_TRUE(failed.IsFaulted());
    EXPECT_NE(failed.Error().find(server.url(c.path)), std::string::npos) << failed.Error();
    EXPECT_NE(failed.Error().find(c.reason), std::string::npos) << failed.Error();
    EXPECT_EQ(ReadFile(persistent / "level7"), good) << "the earlier file is intact";
  }
  std::vector<std::string> left;
  for (auto& e : fs::directory_iterator(persistent)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, (Strings{"level7"})) << "no partial files stay behind";

  auto load = BundleManager::LoadBundle("level7", false);
  Await(load);
  ASSERT_TRUE(load.IsSucceeded()) << load.Error();
  // The scene's name is the entry path without its folder and without ".scene.json".
  EXPECT_EQ(load.Result()->assetBundle->GetAllScenePaths(), (Strings{"Lv 7"}));
  auto scene = BundleManager::LoadScene("level7", "Lv 7", LoadSceneMode::Single);
  Await(scene);
  EXPECT_TRUE(scene.IsSucceeded()) << "the cached persistent bundle serves the scene";
}

TEST_F(BundleManagerTest, SavePathsThatLeaveThePersistentFolderAreRefusedBeforeAnyDownload) {
  LoopbackServer server;
  server.Serve("/x", "bytes");
  // The first two climb out of the folder: "/ABundles/../../escape" goes down one level and up
  // two. The third lacks the leading slash, and the last two name no file.
  for (const char* path : {"/../escape", "/ABundles/../../escape", "escape", "", "/"}) {
    SCOPED_TRACE(path);
    auto save = BundleManager::SaveToPersistent(server.url("/x"), path);
    ASSERT_TRUE(save.IsFaulted()) << "refused at once";
    EXPECT_NE(save.Error().find("Cannot save"), std::string::npos) << save.Error();
  }
  // Makes "link" inside the persistent folder point to the scratch root above it, so
  // "/link/escape" looks like an inside path but ends outside.
  fs::create_symlink(root, persistent.parent_path() / "link");
  auto viaLink = BundleManager::SaveToPersistent(server.url("/x"), "/link/escape");
  EXPECT_TRUE(viaLink.IsFaulted()) << "a link out of the folder is followed before judging";
  // No request reached the server, so the paths were judged before any download began.
  EXPECT_EQ(server.hits("/x"), 0);
  EXPECT_FALSE(fs::exists(root / "escape"));

  // These bytes are no bundle and are accepted here, whereas the damaged file saved under
  // /ABundles in the previous test was refused.
  auto plain = BundleManager::SaveToPersistent(server.url("/x"), "/notes/x.txt");
  Await(plain);
  ASSERT_TRUE(plain.IsSucceeded()) << plain.Error();
  EXPECT_EQ(ReadFile(root / "persistent" / "notes" / "x.txt"), "bytes")
      << "other files are stored as received";

  auto copy = BundleManager::CopyToPersistent("skins");
  Await(copy);
  ASSERT_TRUE(copy.IsSucceeded()) << copy.Error();
  // Copied byte for byte, so the copy is still scrambled and can be loaded like the original.
  EXPECT_EQ(ReadFile(persistent / "skins"), ReadFile(streaming / "skins"));
  EXPECT_TRUE(BundleManager::CopyToPersistent("../skins").IsFaulted());
}

}  // namespace

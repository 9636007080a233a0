#include "apps/common/AppHost.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include <unistd.h>

#include <CLI/CLI.hpp>

#include "engine/audio/Audio.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/EventLog.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/io/SceneFile.h"
#include "engine/net/WebRequest.h"
#include "engine/ui/Tap.h"
#include "game/boot/GameBoot.h"
#include "game/bundles/BundleManager.h"
#include "game/core/GameControl.h"
#include "game/ui/UIPanelManager.h"
#include "sdk/publisher/SdkSetup.h"

using namespace engine;

namespace {

// A path as an error line shows it: whole unless it is absurdly long.
std::string Shown(const std::string& path) {
  if (path.size() <= 200) return "'" + path + "'";
  return "'" + path.substr(0, 80) + "...' (" + std::to_string(path.size()) + " characters)";
}

bool ParseSide(std::string_view text, int& out) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string_view::npos)
    return false;
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < 1 || v > AppHost::kMaxScreenSide)
    return false;
  out = v;
  return true;
}

constexpr std::size_t kMaxDataDirChars = 480;

// Why a folder could not be made (or used) at `path`, found without making anything; empty if it can.
std::string FolderProblem(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p = path;
  // The nearest part of the path that exists is where the folder would be made.
  while (!p.empty() && !fs::exists(p, ec) && !ec && p.has_parent_path() && p.parent_path() != p)
    p = p.parent_path();
  if (ec) return ec.message();
  if (p.empty() || !fs::exists(p, ec)) p = fs::current_path(ec);
  if (!fs::is_directory(p, ec)) return Shown(p.string()) + " is not a folder";
  if (::access(p.c_str(), W_OK | X_OK) != 0) return Shown(p.string()) + " is not writable";
  return {};
}

// Why the event log could not be written at `file`, found without writing it; empty if it can.
std::string FileProblem(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory(file, ec)) return "it is a folder";
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (!fs::exists(folder, ec)) return "there is no folder " + Shown(folder.string());
  if (!fs::is_directory(folder, ec)) return Shown(folder.string()) + " is not a folder";
  if (fs::exists(file, ec) ? ::access(file.c_str(), W_OK) != 0 : ::access(folder.c_str(), W_OK | X_OK) != 0)
    return "it is not writable";
  return {};
}

bool Fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return false;
}

// Brings the bundles listed by <base>/ABundles into the persistent bundle folder. The manifest is
// saved last, so a failure part way leaves the earlier manifest with the bundles it names.
Task<void> DownloadBundles(std::string base) {
  const std::string manifestUrl = base + "/" + BundleManager::BundleFolderName();
  std::shared_ptr<WebRequest> request = co_await BundleManager::GetRequest(manifestUrl);
  std::string error;
  std::shared_ptr<AssetBundle> bundle =
      AssetBundle::LoadFromMemory(request->data(), manifestUrl, error, false);
  std::shared_ptr<AssetBundleManifest> manifest;
  if (bundle) manifest = bundle->LoadAsset<AssetBundleManifest>(AssetBundleManifest::kAssetName, error);
  if (!manifest) throw TaskError(error.empty() ? manifestUrl + ": no AssetBundleManifest in it" : error);
  const std::string folder = "/" + BundleManager::BundleFolderName() + "/";
  for (const std::string& name : manifest->GetAllAssetBundles())
    co_await BundleManager::SaveToPersistent(base + "/" + name, folder + name);
  co_await BundleManager::SaveToPersistent(manifestUrl, folder + BundleManager::BundleFolderName());
  Debug::Log("Bundles: " + std::to_string(manifest->bundles.size()) + " downloaded from " + base);
}

// Loads every bundle of the persistent folder's manifest; their scenes join the build list after
// the shipped ones, so the level flow finds a downloaded level by name like any other.
Task<void> LoadDownloadedBundles() {
  std::shared_ptr<AssetBundleManifest> manifest = BundleManager::LoadMainManifest(false);
  if (!manifest) throw TaskError("no bundles in " + BundleManager::PersistentBundlePath(true));
  std::vector<std::string> scenes = SceneManager::buildList();
  for (const std::string& name : manifest->GetAllAssetBundles()) {
    std::shared_ptr<AssetBundleInfos> infos = co_await BundleManager::LoadBundle(name, false);
    for (const std::string& scene : infos->assetBundle->GetAllScenePaths())
      if (std::find(scenes.begin(), scenes.end(), scene) == scenes.end()) scenes.push_back(scene);
  }
  SceneManager::SetBuildList(std::move(scenes));
}

// Loading before the first frame waits on the network; frames themselves never do.
template <class T>
bool WaitFor(const Task<T>& task) {
  while (!task.IsCompleted() && WebRequest::runningCount() > 0) WebRequest::PollAll(50);
  return task.IsCompleted();
}

}  // namespace

bool AppHost::ParseSize(const std::string& text, int& w, int& h) {
  const auto x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  int a = 0, b = 0;
  if (!ParseSide(std::string_view(text).substr(0, x), a) ||
      !ParseSide(std::string_view(text).substr(x + 1), b))
    return false;
  w = a;
  h = b;
  return true;
}

bool AppHost::SecondsToFrames(double seconds, long& frames) {
  if (!std::isfinite(seconds) || seconds <= 0 || seconds > kMaxFrames / 60.0) return false;
  const long n = std::lround(seconds * 60.0);
  if (n < 1) return false;
  frames = n;
  return true;
}

void AppHost::AddOptions(CLI::App& app, Options& o) {
  app.add_option("--scene", o.scene,
                 "Start directly in this scene of the build list (default: the start scene)");
  app.add_option("--script", o.script, "Input script (JSON) to play");
  app.add_option("--bundles", o.bundles,
                 "Download the bundles listed by URL/ABundles into the data folder and load them; their "
                 "scenes join the build list");
  app.add_option("--data-dir", o.dataDir,
                 "Folder for settings and the log file, or :memory: to keep nothing");
  app.add_option("--events", o.events, "Write the event log (JSON lines) to this file");
  app.add_option(
      "--record", o.record,
      "Write the touches, mouse and keys played into this file, as an input script that replays them");
  app.add_option("--assets", o.assets, "Game data folder")->default_str(TETHERED_ASSETS_DIR);
  app.add_option("--screen", o.screen, "Logical screen size WxH")->default_str("1080x1920");
  app.add_option("--seed", o.seed, "Seed of the game's random choices")->default_str("1");
}

std::optional<int> AppHost::ParseCommandLine(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : kExitBadInput;
  }
  return std::nullopt;
}

AppHost::AppHost() { sdk::SdkSetup::Install(script_); }

void AppHost::RegisterScriptStep(const std::string& key, InputScript::StepHandler handler,
                                 InputScript::StepCheck check) {
  script_.RegisterStep(key, std::move(handler), std::move(check));
}

bool AppHost::startSceneLoaded() const {
  Scene* active = SceneManager::GetActiveScene();
  return started_ && active && active->name() == first_ && active->buildIndex() >= 0;
}

bool AppHost::Check(const Options& o) {
  // Everything is checked before the first file is made: a mistyped option leaves nothing behind.
  int width = 0, height = 0;
  if (!ParseSize(o.screen, width, height))
    return Fail("--screen: expected WxH, two whole numbers from 1 to 16384, e.g. 1080x1920, got '" +
                o.screen + "'");
  long frames = 0;
  if (o.seconds && !SecondsToFrames(*o.seconds, frames)) {
    char shown[64];
    std::snprintf(shown, sizeof shown, "%g", *o.seconds);
    return Fail(std::string("--seconds: expected game seconds from 1/60 (one frame) to 86400 (a day), got ") +
                shown);
  }

  Application::dataPath = o.assets.empty() ? std::string(TETHERED_ASSETS_DIR) : o.assets;
  SceneFile::InstallSceneLoader();  // reads the build list; a malformed one is logged
  const std::vector<std::string>& scenes = SceneManager::buildList();
  std::string first = o.scene;
  if (!o.bundles.empty() && o.dataDir == ":memory:")
    return Fail("--bundles: needs a --data-dir to download the bundles into");
  if (!o.bundles.empty() && !first.empty()) {
    // A scene of the bundles: known only once they are loaded.
  } else if (first.empty()) {
    if (scenes.empty()) return Fail("No start scene: the build list is empty or unreadable");
    first = scenes[0];
  } else if (SceneManager::GetBuildIndexByName(first) < 0) {
    // Only listed scenes, as in a shipped build: a path such as ../Scenes/Start is not a name.
    std::string names;
    for (auto& name : scenes) names += (names.empty() ? "" : ", ") + name;
    return Fail("--scene: '" + first + "' is not in the build list (" + Application::dataPath +
                "/Config/build.json: " + (names.empty() ? "none" : names) + ")");
  }
  if (o.bundles.empty() || o.scene.empty()) {
    std::error_code ec;
    const std::string file = SceneFile::ScenePath(first);
    if (!std::filesystem::is_regular_file(file, ec))
      return Fail("Scene '" + first + "' is in the build list but has no file " + Shown(file));
  }

  if (!o.script.empty()) {
    // A tap presses and releases a control by its object path, through the normal pointer route.
    script_.RegisterStep(
        "tap",
        [](const nlohmann::json& v) -> std::string { return engine::ui::Tap(v.get<std::string>()).reason; },
        [](const nlohmann::json& v) -> std::string {
          if (v.is_string() && !v.get<std::string>().empty()) return "";
          return "a tap names a control by its object path, e.g. \"Canvas/Panel/Button\"";
        });
    try {
      script_.LoadFile(o.script);
    } catch (const LoadError& e) {
      return Fail(e.what());
    }
  }

  std::string dataDir = o.dataDir.empty() ? PlayerPrefs::DefaultDataDir() : o.dataDir;
  if (dataDir.empty()) dataDir = ":memory:";  // no home folder: nothing can persist
  if (dataDir != ":memory:") {
    // The settings store (SQLite) opens paths of at most 512 characters, its own files' names included.
    std::error_code ec;
    if (std::filesystem::absolute(dataDir, ec).string().size() > kMaxDataDirChars || ec)
      return Fail("--data-dir: " + Shown(dataDir) + " is too long for the settings store: at most " +
                  std::to_string(kMaxDataDirChars) + " characters as an absolute path");
    if (std::string why = FolderProblem(dataDir); !why.empty())
      return Fail("--data-dir: cannot use " + Shown(dataDir) + " as the data folder: " + why);
  }
  if (!o.events.empty())
    if (std::string why = FileProblem(o.events); !why.empty())
      return Fail("--events: cannot write " + Shown(o.events) + ": " + why);
  if (!o.record.empty()) {
    if (std::string why = FileProblem(o.record); !why.empty())
      return Fail("--record: cannot write " + Shown(o.record) + ": " + why);
    std::error_code ec;
    if (!o.script.empty() && std::filesystem::equivalent(o.record, o.script, ec))
      return Fail("--record: " + Shown(o.record) +
                  " is the script being played; recording would overwrite it");
    if (!o.events.empty() &&
        std::filesystem::absolute(o.record, ec) == std::filesystem::absolute(o.events, ec))
      return Fail("--record: " + Shown(o.record) + " is the event log too");
  }
  width_ = width;
  height_ = height;
  frames_ = frames;
  first_ = first;
  dataDir_ = dataDir;
  checked_ = true;
  return true;
}

bool AppHost::Start(const Options& o) {
  if (!checked_ && !Check(o)) return false;
  const std::string& dataDir = dataDir_;
  if (dataDir != ":memory:") {
    std::error_code made, seen;
    std::filesystem::create_directories(dataDir, made);
    if (!std::filesystem::is_directory(dataDir, seen))
      return Fail("--data-dir: cannot use " + Shown(dataDir) +
                  " as the data folder: " + (made ? made : seen).message());
  }
  if (!o.events.empty() && !EventLog::Open(o.events))
    return Fail("--events: cannot write " + Shown(o.events));

  Screen::width = width_;
  Screen::height = height_;
  Application::persistentDataPath = dataDir;
  Application::isPlaying = true;
  Time::Reset();
  PlayerLoop::ResetClock();
  Random::InitState(o.seed);
  if (dataDir != ":memory:") Debug::OpenLogFile(dataDir + "/tethered.log");
  PlayerPrefs::Open(dataDir);

  RegisterGameComponents();
  GameControl::keyboardShortcuts = o.testShortcuts;
  Input::InstallFrameHook();
  SceneManager::sceneLoaded().AddListener([](Scene* scene, LoadSceneMode) {
    EventLog::Write("scene", {{"name", scene->name()}, {"buildIndex", scene->buildIndex()}});
  });
  if (!o.script.empty()) script_.InstallFrameHook();
  if (std::string why; !o.record.empty() && !recorder_.Open(o.record, why)) return Fail("--record: " + why);
  // Once a frame the log goes to the file, so a run that is killed keeps every finished frame.
  flushHook_ = PlayerLoop::AddHook(FrameStage::Commit, 100, [] { EventLog::Flush(); });

  if (!o.bundles.empty()) {
    // A failed download keeps what an earlier one brought, and the game plays with that.
    Task<void> download = DownloadBundles(o.bundles);
    if (!WaitFor(download) || download.IsFaulted())
      Debug::LogError(
          "Bundles: " + (download.IsCompleted() ? download.Error() : o.bundles + ": the download stalled") +
          "; playing with the bundles downloaded before");
    Task<void> load = LoadDownloadedBundles();
    if (!WaitFor(load) || load.IsFaulted())
      Debug::LogError("Bundles: " +
                      (load.IsCompleted() ? load.Error() : std::string("the bundles did not load")));
    if (SceneManager::GetBuildIndexByName(first_) < 0)
      Debug::LogError("--scene: '" + first_ + "' is neither in the build list nor in a downloaded bundle");
  }
  SceneManager::LoadScene(first_);
  started_ = true;
  return true;
}

void AppHost::Finish() {
  if (!started_) return;
  started_ = false;
  recorder_.Close();
  PlayerPrefs::Save();
  // Where the game stood: the controller's play state (null without a controller) and the panels.
  GameControl* control = GameControl::Instance();
  EventLog::Fields end{
      {"frames", Time::frameCount},
      {"prefs", PlayerPrefs::Entries()},
      {"gameProcess", control ? EventLog::Fields(EnumToString(control->gameProcess)) : nullptr},
      {"panels", UIPanelManager::Instance().StackNames()}};
  EventLog::Write("end", end);
  PlayerPrefs::Close();
  sdk::SdkSetup::Shutdown();
  SceneManager::Shutdown();
  WebRequest::AbortAll();
  BundleManager::Reset();
  Audio::Shutdown();
  Debug::CloseLogFile();
  PlayerLoop::RemoveHook(flushHook_);
  flushHook_ = 0;
  EventLog::Close();
  Application::isPlaying = false;
}

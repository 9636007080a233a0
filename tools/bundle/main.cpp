// bundle: makes and reads the game's asset bundles.
//   bundle pack <folder> <out> [--name N] [--plain]  every file under the folder, by its relative path
//   bundle manifest <out> <bundle[=dep,dep]>...      the manifest bundle listing bundles and dependencies
//   bundle list <file>                                the table of contents and the scenes
//   bundle unpack <file> <folder>                     every entry into the folder
// Bundles are scrambled (MyStream) unless --plain; manifests never are. list and unpack read
// either kind.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/BundleWriter.h"
#include "game/bundles/MyStream.h"

namespace fs = std::filesystem;

namespace {

// Returns the exit code 1, so a command can print its reason and leave in one statement. Open uses
// it for the message alone.
int Fail(const std::string& why) {
  std::fprintf(stderr, "bundle: %s\n", why.c_str());
  return 1;
}

// Binary mode keeps line endings and other bytes as stored. An empty file is a success with an
// empty string.
bool ReadAll(const fs::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

// The bytes go to a sibling .part file that is then renamed onto the target, so the target's name
// does not refer to a half-written file while writing is under way. An error from
// create_directories is not looked at: without the folder the stream cannot open, and the check on
// out returns false.
bool WriteAll(const fs::path& file, const std::string& bytes) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  const fs::path part = file.string() + ".part";
  {
    // The inner scope closes the stream, which flushes its buffer, before the file is renamed.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  fs::rename(part, file, ec);
  return !ec;
}

// Gathers the regular files, adds each one under its relative path and writes the output as the
// last step, so an unreadable file or a refused entry ends the run before the output is touched.
int Pack(const std::string& folder, const std::string& out, std::string name, bool plain) {
  // An output of build/cats.ab gives the name cats.ab: the folder is dropped and the extension
  // stays.
  if (name.empty()) name = fs::path(out).filename().string();
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return Fail(folder + ": not a folder");
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file()) files.push_back(it->path());
  // The walk also stops when increment reports an error. Without this check a partly walked folder
  // would be packed as if it were complete.
  if (ec) return Fail(folder + ": " + ec.message());
  // Sorted, so a folder always packs to the same bytes.
  std::sort(files.begin(), files.end());
  engine::BundleWriter writer(name);
  for (const fs::path& f : files) {
    // generic_string() separates with forward slashes on every platform, so entry names do not
    // depend on where the bundle was packed.
    const std::string path = fs::relative(f, folder).generic_string();
    std::string bytes, error;
    if (!ReadAll(f, bytes)) return Fail(f.string() + ": cannot be read");
    if (!writer.Add(path, std::move(bytes), error)) return Fail(f.string() + ": " + error);
  }
  std::string error;
  std::string bytes = writer.Finish(error);
  // An empty result is taken as failure, with the reason in error.
  if (bytes.empty()) return Fail(out + ": " + error);
  // Has to follow Finish, because Open undoes it by running the same function over the whole file.
  if (!plain) MyStream::WriteData(bytes);
  if (!WriteAll(out, bytes)) return Fail(out + ": cannot be written");
  std::printf("%s: bundle '%s', %zu entries\n", out.c_str(), name.c_str(), files.size());
  return 0;
}

// Turns the listing into a map from bundle name to dependencies. A name given twice keeps the
// later list, and the map hands the bundles on in name order whatever the order of the arguments.
int Manifest(const std::string& out, const std::vector<std::string>& listing) {
  std::map<std::string, std::vector<std::string>> bundles;
  for (const std::string& item : listing) {
    const auto eq = item.find('=');
    std::vector<std::string> deps;
    if (eq != std::string::npos) {
      std::string rest = item.substr(eq + 1);
      // Splits at commas and drops empty pieces: "a,,b" gives a and b, because at the second comma
      // comma equals at. An empty rest runs the loop once and adds nothing.
      for (std::size_t at = 0; at <= rest.size();) {
        std::size_t comma = rest.find(',', at);
        if (comma == std::string::npos) comma = rest.size();
        if (comma > at) deps.push_back(rest.substr(at, comma - at));
        at = comma + 1;
      }
    }
    // With no equals sign eq is npos, and substr(0, npos) takes the whole item as the name.
    bundles[item.substr(0, eq)] = deps;
  }
  const std::string text = engine::AssetBundleManifest::Write(bundles);
  // The text is parsed back just for the exceptions it may throw. The result is dropped, and a
  // rejected manifest stops here before anything is written.
  try {
    engine::AssetBundleManifest::Parse(text, out);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  engine::BundleWriter writer("ABundles");
  std::string error;
  writer.Add(std::string(engine::AssetBundleManifest::kAssetName) + ".json", text, error);
  const std::string bytes = writer.Finish(error);
  if (bytes.empty()) return Fail(out + ": " + error);
  if (!WriteAll(out, bytes)) return Fail(out + ": cannot be written");
  std::printf("%s: manifest of %zu bundles\n", out.c_str(), bundles.size());
  return 0;
}

// Tries the bytes as read, then once more after WriteData, and reports through scrambled which
// attempt worked. A null return means the reason is already printed, so callers simply return 1;
// scrambled is then left as it was.
std::shared_ptr<engine::AssetBundle> Open(const std::string& file, bool& scrambled) {
  std::string bytes;
  if (!ReadAll(file, bytes)) {
    Fail(file + ": cannot be read");
    return nullptr;
  }
  std::string plainError, error;
  if (auto b = engine::AssetBundle::LoadFromMemory(bytes, file, plainError, false)) {
    scrambled = false;
    return b;
  }
  // Changes bytes in place, so the plain attempt has to come first.
  MyStream::WriteData(bytes);
  if (auto b = engine::AssetBundle::LoadFromMemory(bytes, file, error, false)) {
    scrambled = true;
    return b;
  }
  // Whichever reading got further says more.
  Fail(plainError.find("not a bundle") == std::string::npos ? plainError : error);
  return nullptr;
}

int List(const std::string& file) {
  bool scrambled = false;
  auto bundle = Open(file, scrambled);
  if (!bundle) return 1;
  std::printf("bundle '%s' (%s)\n", bundle->bundleName().c_str(), scrambled ? "scrambled" : "plain");
  for (const std::string& name : bundle->GetAllAssetNames()) {
    const std::string* bytes = bundle->EntryBytes(name);
    std::printf("  %s  %zu bytes  crc32 %s\n", name.c_str(), bytes->size(),
                engine::BundleChecksum(*bytes).c_str());
  }
  for (const std::string& scene : bundle->GetAllScenePaths()) std::printf("  scene '%s'\n", scene.c_str());
  return 0;
}

// Stops at the first entry that cannot be written; entries written before it stay in the folder.
int Unpack(const std::string& file, const std::string& folder) {
  bool scrambled = false;
  auto bundle = Open(file, scrambled);
  if (!bundle) return 1;
  std::vector<std::string> paths = bundle->GetAllAssetNames();
  // Scenes are listed by scene path, so the entry path is rebuilt for the lookup: a scene Main
  // becomes Scenes/Main.scene.json.
  for (const std::string& scene : bundle->GetAllScenePaths())
    paths.push_back("Scenes/" + scene + ".scene.json");
  // Entry paths were checked when the bundle opened: each lands inside the folder.
  for (const std::string& path : paths)
    if (!WriteAll(fs::path(folder) / path, *bundle->EntryBytes(path)))
      return Fail((fs::path(folder) / path).string() + ": cannot be written");
  std::printf("%s: %zu entries into %s\n", file.c_str(), paths.size(), folder.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"bundle: packs, lists and unpacks Tethered's asset bundles"};
  // Exactly one subcommand is accepted per run. That lets several of them bind the same folder,
  // out and file variables, and lets the last return of main take unpack for granted.
  app.require_subcommand(1);
  std::string folder, out, name, file;
  bool plain = false;
  std::vector<std::string> listing;
  auto* pack = app.add_subcommand("pack", "Pack every file under a folder into a bundle");
  pack->add_option("folder", folder, "Folder of assets (entry paths are relative to it)")->required();
  pack->add_option("out", out, "Bundle file to write")->required();
  pack->add_option("--name", name, "Bundle name (default: the file's name)");
  pack->add_flag("--plain", plain, "Leave the bundle unscrambled");
  auto* manifest = app.add_subcommand("manifest", "Write the manifest bundle");
  manifest->add_option("out", out, "Manifest file to write (its name is ABundles)")->required();
  manifest->add_option("bundles", listing, "name or name=dep,dep")->required();
  auto* list = app.add_subcommand("list", "List a bundle's entries");
  list->add_option("file", file, "Bundle file")->required();
  auto* unpack = app.add_subcommand("unpack", "Write a bundle's entries into a folder");
  unpack->add_option("file", file, "Bundle file")->required();
  unpack->add_option("folder", folder, "Folder to write into")->required();
  // This macro returns from main by itself on --help or bad arguments, with the exit code CLI11
  // chooses.
  CLI11_PARSE(app, argc, argv);
  if (pack->parsed()) return Pack(folder, out, name, plain);
  if (manifest->parsed()) return Manifest(out, listing);
  if (list->parsed()) return List(file);
  return Unpack(file, folder);
}

/*
 * Opens a zip archive held in memory as a bundle of assets and scenes, and accepts it only when
 * its table of contents and stored entries agree in path, size and checksum. The unpacked entries
 * are kept in memory, so the archive is not needed after loading. LoadAsset writes an entry to a
 * scratch file for the Resources loaders and caches the result, while scenes are parsed straight
 * from memory through sources registered with SceneManager. Bundles share one map of scene owners,
 * which Unload consults before it removes a source. None of this takes a lock.
 */
#include "engine/bundle/AssetBundle.h"

#include <zip.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/bundle/AssetBundleManifest.h"
#include "engine/core/Debug.h"
#include "engine/core/SceneManager.h"
#include "engine/io/FileRead.h"
#include "engine/io/Resources.h"
#include "engine/io/SceneFile.h"

namespace engine {
namespace {

constexpr const char* kScenePrefix = "Scenes/";
constexpr const char* kSceneSuffix = ".scene.json";

// Takes the scene name from between prefix and suffix, so "Scenes/Level1.scene.json" gives
// "Level1". An empty name is rejected by the length test. A path with a further folder, such as
// "Scenes/a/b.scene.json", returns false and so counts as an ordinary asset; name has been written
// by then, so use it only when the result is true.
bool IsScenePath(const std::string& path, std::string& name) {
  const std::string prefix(kScenePrefix), suffix(kSceneSuffix);
  if (path.size() <= prefix.size() + suffix.size() || path.compare(0, prefix.size(), prefix) != 0 ||
      path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  name = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
  return name.find('/') == std::string::npos;
}

// Which bundle serves each scene name, so a bundle unloading never removes another's source.
std::map<std::string, const AssetBundle*>& SceneOwners() {
  // Left allocated for the life of the process, so a bundle destroyed during static cleanup can
  // still look itself up.
  static auto* owners = new std::map<std::string, const AssetBundle*>();
  return *owners;
}

// Closes the archive on every way out of LoadFromMemory, including the early failures. Discarding
// suits an archive that is only read, as it writes nothing back.
struct ZipReader {
  zip_t* archive = nullptr;
  ~ZipReader() {
    if (archive) zip_discard(archive);
  }
};

// Copies the text before releasing the error, because the error owns the string that
// zip_error_strerror returns. The error must not be used afterwards without a new init.
std::string ZipReason(zip_error_t* error) {
  std::string why = zip_error_strerror(error);
  zip_error_fini(error);
  return why;
}

// Reads one whole entry of at most `size` bytes; libzip checks the archive's own CRC at the end.
bool ReadEntry(zip_t* archive, zip_uint64_t index, std::size_t size, std::string& out, std::string& why) {
  zip_file_t* f = zip_fopen_index(archive, index, 0);
  if (!f) {
    why = zip_strerror(archive);
    return false;
  }
  out.assign(size, '\0');
  std::size_t got = 0;
  // One read may return fewer bytes than asked for, so it repeats until the buffer is full or the
  // data ends early.
  while (got < size) {
    const zip_int64_t n = zip_fread(f, out.data() + got, size - got);
    if (n < 0) {
      why = zip_file_strerror(f);
      zip_fclose(f);
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  char extra = 0;
  // Asks for one byte more than the stated size. This shows up surplus data, and it also brings
  // libzip to the end of the entry, where a CRC mismatch is reported as a negative result.
  const zip_int64_t more = got == size ? zip_fread(f, &extra, 1) : 0;
  if (more < 0) why = zip_file_strerror(f);
  zip_fclose(f);
  if (more < 0) return false;
  if (got != size || more > 0) {
    why = "its stored size does not match its data";
    return false;
  }
  return true;
}

}  // namespace

// Gives the CRC-32 as eight lowercase hex digits with leading zeros: "123456789" gives "cbf43926"
// and empty input gives "00000000". The table of contents is compared with this exact text, so a
// change of case or padding would make existing bundles fail.
std::string BundleChecksum(const std::string& bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  std::size_t done = 0;
  while (done < bytes.size()) {
    // zlib takes the length as a uInt, which may be narrower than size_t, so large input is fed in
    // pieces of at most 1 GiB.
    const std::size_t n = std::min<std::size_t>(bytes.size() - done, 1u << 30);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + done), static_cast<uInt>(n));
    done += n;
  }
  char text[9];
  std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(crc & 0xffffffffUL));
  return text;
}

// Accepts relative paths with forward slashes, made of plain parts. "ui/click.wav" passes, while
// "/a", "a/", "a//b" and "a/../b" do not. Materialize joins the path to its scratch folder and
// relies on this test having been made.
bool AssetBundle::IsSafeEntryPath(const std::string& path) {
  if (path.empty() || path.size() > 1024 || path.front() == '/' || path.back() == '/') return false;
  std::size_t start = 0;
  // For "a/b" the parts are "a" and "b", and start then becomes 4, past the length of 3, which
  // ends the loop.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  // Backslashes and colons are refused because some platforms read them as folder separators or
  // drive marks; control characters are refused as well.
  for (unsigned char c : path)
    if (c < 0x20 || c == '\\' || c == 0x7f || c == ':') return false;
  return true;
}

// Returns null with error set to the origin and a reason when any check fails. Scenes are
// registered only after all checks have passed, so a failed load leaves no scene source behind.
// With serveScenes false the scenes can still be listed, but SceneManager is not told of them.
std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(const std::string& bytes, const std::string& origin,
                                                         std::string& error, bool serveScenes) {
  error.clear();
  AssetBundleManifest::RegisterLoader();
  auto fail = [&](const std::string& why) -> std::shared_ptr<AssetBundle> {
    error = origin + ": " + why;
    return nullptr;
  };
  if (bytes.empty()) return fail("not a bundle (the file is empty)");

  zip_error_t zerr;
  zip_error_init(&zerr);
  // The zero tells libzip not to take ownership of the buffer. It reads from bytes directly, which
  // therefore has to stay unchanged until the archive is closed.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zerr);
  if (!source) return fail("not a bundle (" + ZipReason(&zerr) + ")");
  ZipReader reader;
  reader.archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
  if (!reader.archive) {
    // An open that fails leaves the source with the caller, so it is freed here. After a
    // successful open the archive owns it, and ZipReader's discard releases both.
    zip_source_free(source);
    return fail("not a bundle (" + ZipReason(&zerr) + ")");
  }
  zip_error_fini(&zerr);

  const zip_int64_t count = zip_get_num_entries(reader.archive, 0);
  // The extra one leaves room for the table of contents, which is stored as an entry but is not
  // one of the bundle's own.
  if (count < 0 || static_cast<std::size_t>(count) > kMaxEntries + 1)
    return fail("not a bundle (more than " + std::to_string(kMaxEntries) + " entries)");

  // Every stored entry by name, each checked to be a plain, safe, unrepeated file.
  std::map<std::string, std::pair<zip_uint64_t, std::size_t>> stored;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(reader.archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
      return fail("damaged (entry " + std::to_string(i) + " cannot be read)");
    const std::string name = st.name;
    if (!IsSafeEntryPath(name)) return fail("refused: entry '" + name + "' would lie outside the bundle");
    // Checked on the stated size before anything is unpacked, since ReadEntry allocates that many
    // bytes at once.
    if (st.size > kMaxEntryBytes)
      return fail("refused: entry '" + name + "' is larger than " + std::to_string(kMaxEntryBytes >> 20) +
                  " MiB");
    if (!stored.emplace(name, std::make_pair(static_cast<zip_uint64_t>(i), static_cast<std::size_t>(st.size)))
             .second)
      return fail("damaged (entry '" + name + "' is stored twice)");
  }

  auto tocIt = stored.find(kTableOfContents);
  if (tocIt == stored.end())
    return fail("not a bundle (no table of contents " + std::string(kTableOfContents) + ")");
  std::string tocText, why;
  if (!ReadEntry(reader.archive, tocIt->second.first, tocIt->second.second, tocText, why))
    return fail("damaged (" + std::string(kTableOfContents) + ": " + why + ")");

  auto bundle = std::shared_ptr<AssetBundle>(new AssetBundle());
  bundle->origin_ = origin;
  std::size_t total = tocText.size();
  // A LoadError thrown while the table of contents is parsed becomes an ordinary failure, so the
  // caller sees the same null result and message.
  try {
    const std::string tocFile = origin + ":" + kTableOfContents;
    Json toc = ParseJsonText(tocText, tocFile);
    if (!toc.is_object() || !toc.contains("format") || !toc["format"].is_number_integer() ||
        toc["format"].get<long long>() != kFormat)
      return fail("not a bundle of format " + std::to_string(kFormat));
    if (!toc.contains("bundle") || !toc["bundle"].is_string() || toc["bundle"].get<std::string>().empty())
      return fail("damaged (the table of contents names no bundle)");
    if (!toc.contains("entries") || !toc["entries"].is_array())
      return fail("damaged (the table of contents lists no entries)");
    bundle->bundleName_ = toc["bundle"].get<std::string>();
    std::set<std::string> listed;
    for (const Json& e : toc["entries"]) {
      if (!e.is_object() || !e.contains("path") || !e["path"].is_string() || !e.contains("size") ||
          !e["size"].is_number_unsigned() || !e.contains("crc32") || !e["crc32"].is_string())
        return fail("damaged (an entry of the table of contents needs \"path\", \"size\" and \"crc32\")");
      const std::string path = e["path"].get<std::string>();
      if (path == kTableOfContents || !IsSafeEntryPath(path))
        return fail("refused: the table of contents lists '" + path +
                    "', which would lie outside the bundle");
      if (!listed.insert(path).second) return fail("damaged (entry '" + path + "' is listed twice)");
      auto it = stored.find(path);
      if (it == stored.end()) return fail("damaged (entry '" + path + "' is missing)");
      const std::size_t size = it->second.second;
      if (e["size"].get<unsigned long long>() != size)
        return fail("damaged (entry '" + path + "' has the wrong size)");
      // The running total starts with the table of contents and is tested before the entry is
      // read, so the limit stops the load before the memory is taken.
      total += size;
      if (total > kMaxTotalBytes)
        return fail("refused: larger than " + std::to_string(kMaxTotalBytes >> 20) + " MiB unpacked");
      Entry entry{path, {}};
      if (!ReadEntry(reader.archive, it->second.first, size, entry.bytes, why))
        return fail("damaged (entry '" + path + "': " + why + ")");
      if (BundleChecksum(entry.bytes) != e["crc32"].get<std::string>())
        return fail("damaged (entry '" + path + "' fails its checksum)");
      // The index is taken before push_back, so it is the place the entry is about to fill.
      // Indexes stay right when the vector grows, where pointers to entries would not.
      bundle->byPath_[path] = bundle->entries_.size();
      std::string sceneName;
      if (IsScenePath(path, sceneName)) bundle->scenes_[sceneName] = path;
      bundle->entries_.push_back(std::move(entry));
    }
    // Each listed path is unique, stored and not the table of contents, so comparing counts is
    // enough: 3 listed entries need exactly 4 stored ones. The search only runs to name the extra
    // entry.
    if (listed.size() + 1 != stored.size())
      for (auto& [name, where] : stored)
        if (name != kTableOfContents && !listed.count(name))
          return fail("damaged (entry '" + name + "' is not in the table of contents)");
  } catch (const LoadError& e) {
    return fail(std::string("damaged (") + e.what() + ")");
  }

  // The bundle's scenes load by name while it is loaded; it holds itself only weakly there.
  std::weak_ptr<AssetBundle> weak = bundle;
  if (!serveScenes) bundle->servesScenes_ = false;
  for (auto& [sceneName, path] : bundle->scenes_) {
    if (!serveScenes) break;
    // When two bundles have a scene of the same name, the later one becomes its owner, and
    // unloading the earlier one then leaves the scene source alone.
    SceneOwners()[sceneName] = bundle.get();
    SceneManager::SetSceneSource(sceneName, [weak, path = path, sceneName = sceneName](Scene& scene) {
      auto self = weak.lock();
      // Null both when the bundle has been destroyed and when it is still held somewhere but was
      // unloaded, because Unload empties the path index.
      const std::string* bytes = self ? self->EntryBytes(path) : nullptr;
      if (!bytes) {
        Debug::LogError("Scene '" + sceneName + "' failed to load: its bundle was unloaded");
        return false;
      }
      const std::string file = self->origin() + ":" + path;
      try {
        SceneFile::Read(scene, ParseJsonText(*bytes, file), file);
        return true;
      } catch (const LoadError& e) {
        Debug::LogError(std::string("Scene '") + sceneName + "' failed to load: " + e.what());
        return false;
      }
    });
  }
  return bundle;
}

AssetBundle::~AssetBundle() { Unload(true); }

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  std::string scene;
  for (auto& e : entries_)
    if (!IsScenePath(e.path, scene)) names.push_back(e.path);
  return names;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
  std::vector<std::string> names;
  std::string scene;
  for (auto& e : entries_)
    if (IsScenePath(e.path, scene)) names.push_back(scene);
  return names;
}

bool AssetBundle::Contains(const std::string& name) const { return byPath_.count(name) > 0; }

// The pointer refers to the bundle's own copy and is good only until Unload clears the entries.
const std::string* AssetBundle::EntryBytes(const std::string& path) const {
  auto it = byPath_.find(path);
  return it == byPath_.end() ? nullptr : &entries_[it->second].bytes;
}

// Writes one entry to disk for loaders that need a file, and returns its path or an empty string
// with error set. The path must name an existing entry, as the lookup is dereferenced without a
// test. The folder is made at the first call and reused until Unload removes it.
std::string AssetBundle::Materialize(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (folder_.empty()) {
    std::string pattern = (fs::temp_directory_path(ec) / "tethered-bundle-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) {
      error = origin_ + ": cannot make a folder for its entries";
      return {};
    }
    folder_ = pattern;
  }
  // The entry path was checked when the bundle opened, so the file stays inside the folder.
  const fs::path file = fs::path(folder_) / path;
  fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  const std::string& bytes = *EntryBytes(path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closed before the stream is tested, so that a failure to flush the last bytes, on a full disk
  // for instance, is noticed too.
  out.close();
  if (!out) {
    error = origin_ + ": cannot write entry '" + path + "' for its loader";
    return {};
  }
  return file.string();
}

// Tries the name with each extension of the type in order, then the name as given, so "ui/click"
// can find "ui/click.wav". Null with an empty error means the bundle has no such entry; null with
// a message means that it is unloaded or that loading failed.
std::shared_ptr<Asset> AssetBundle::LoadAsset(const std::string& name, std::type_index type,
                                              std::string& error) {
  error.clear();
  if (unloaded_) {
    error = origin_ + ": the bundle is unloaded";
    return nullptr;
  }
  std::string path;
  for (auto& ext : Resources::ExtensionsOf(type))
    if (Contains(name + ext)) {
      path = name + ext;
      break;
    }
  if (path.empty() && Contains(name)) path = name;
  if (path.empty()) return nullptr;
  // The type is part of the key, so one entry asked for as two types is loaded once for each.
  auto key = std::make_pair(type, path);
  if (auto it = loaded_.find(key); it != loaded_.end()) return it->second;
  const std::string file = Materialize(path, error);
  if (file.empty()) return nullptr;
  std::shared_ptr<Asset> asset = Resources::LoadFile(name, file, type, error);
  std::error_code ec;
  // The scratch file is removed whether or not loading worked, so a loader must have read what it
  // needs by the time it returns.
  std::filesystem::remove(file, ec);
  if (!asset) {
    // The loader names the scratch file; the bundle and its entry say more.
    error = origin_ + ": entry '" + path + "' cannot be loaded: " + error;
    return nullptr;
  }
  // Only successes are cached; a failed entry is tried again on the next call.
  loaded_[key] = asset;
  return asset;
}

// Finds entries by the type's extensions and strips the extension, since LoadAsset adds it again.
// Entries without a matching extension are passed over, and one that fails to load is logged while
// the rest go on.
std::vector<std::shared_ptr<Asset>> AssetBundle::LoadAllAssets(std::type_index type) {
  std::vector<std::shared_ptr<Asset>> out;
  const std::vector<std::string> extensions = Resources::ExtensionsOf(type);
  for (const std::string& path : GetAllAssetNames()) {
    for (auto& ext : extensions) {
      if (path.size() <= ext.size() || path.compare(path.size() - ext.size(), ext.size(), ext) != 0) continue;
      std::string error;
      if (auto a = LoadAsset(path.substr(0, path.size() - ext.size()), type, error))
        out.push_back(std::move(a));
      else if (!error.empty())
        Debug::LogError(error);
      break;
    }
  }
  return out;
}

// The first call releases the entries, the scene sources and the scratch folder; later calls skip
// that part. The cache is handled apart, so Unload(false) followed by Unload(true) still drops it.
// Dropping releases only the bundle's own references, and assets shared elsewhere live on.
void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (!unloaded_) {
    unloaded_ = true;
    auto& owners = SceneOwners();
    for (auto& [sceneName, path] : scenes_) {
      if (!servesScenes_) break;
      auto it = owners.find(sceneName);
      // Removes the source only if this bundle still owns the name. This must run before scenes_
      // is cleared, as that map supplies the names.
      if (it != owners.end() && it->second == this) {
        owners.erase(it);
        SceneManager::RemoveSceneSource(sceneName);
      }
    }
    entries_.clear();
    byPath_.clear();
    scenes_.clear();
    if (!folder_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(folder_, ec);
      folder_.clear();
    }
  }
  if (unloadAllLoadedObjects) loaded_.clear();
}

}  // namespace engine

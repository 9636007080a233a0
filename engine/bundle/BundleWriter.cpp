/*
 * Collects named entries in memory and packs them with libzip into one archive held in a string.
 * Add checks each path and keeps the order of the calls; Finish writes the table of contents
 * first, then the entries in that order. Finish leaves the writer unchanged, so more entries can
 * be added and the bundle packed again.
 */
#include "engine/bundle/BundleWriter.h"

#include <zip.h>

#include <set>

#include "engine/bundle/AssetBundle.h"
#include "engine/io/SerializeContext.h"

namespace engine {

bool BundleWriter::Add(const std::string& path, std::string bytes, std::string& error) {
  if (!AssetBundle::IsSafeEntryPath(path) || path == AssetBundle::kTableOfContents) {
    error = "'" + path + "' cannot be an entry of a bundle";
    return false;
  }
  for (auto& e : entries_)
    if (e.path == path) {
      error = "'" + path + "' is added twice";
      return false;
    }
  entries_.push_back({path, std::move(bytes)});
  return true;
}

std::string BundleWriter::Finish(std::string& error) const {
  error.clear();
  Json toc = {{"format", AssetBundle::kFormat}, {"bundle", bundleName_}, {"entries", Json::array()}};
  for (auto& e : entries_)
    toc["entries"].push_back(
        {{"path", e.path}, {"size", e.bytes.size()}, {"crc32", BundleChecksum(e.bytes)}});
  const std::string tocText = toc.dump(2) + "\n";

  zip_error_t zerr;
  zip_error_init(&zerr);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &zerr);
  if (!out) {
    error = zip_error_strerror(&zerr);
    zip_error_fini(&zerr);
    return {};
  }
  // zip_close gives up the archive's reference to the buffer; this extra one keeps the written
  // bytes readable until the final zip_source_free.
  zip_source_keep(out);
  zip_t* archive = zip_open_from_source(out, ZIP_TRUNCATE, &zerr);
  if (!archive) {
    error = zip_error_strerror(&zerr);
    zip_error_fini(&zerr);
    zip_source_free(out);
    return {};
  }
  zip_error_fini(&zerr);
  // 1 January 2000: the same input always packs to the same bytes.
  constexpr time_t kFixedTime = 946684800;
  auto add = [&](const std::string& path, const std::string& bytes) {
    // With 0 as the last argument libzip neither copies nor frees the bytes. It reads them in
    // zip_close, so tocText and entries_ must stay in place until then.
    zip_source_t* s = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (!s) return false;
    const zip_int64_t index = zip_file_add(archive, path.c_str(), s, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // The archive takes over the source only when zip_file_add succeeds.
      zip_source_free(s);
      return false;
    }
    zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), kFixedTime, 0);
    return true;
  };
  bool ok = add(AssetBundle::kTableOfContents, tocText);
  for (auto& e : entries_) ok = ok && add(e.path, e.bytes);
  if (!ok || zip_close(archive) != 0) {
    // A failed zip_close leaves the archive open; its error text must be read before zip_discard
    // frees it.
    error = zip_strerror(archive);
    zip_discard(archive);
    zip_source_free(out);
    return {};
  }
  std::string bytes;
  if (zip_source_open(out) == 0) {
    zip_source_seek(out, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(out);
    zip_source_seek(out, 0, SEEK_SET);
    if (size > 0) {
      bytes.resize(static_cast<std::size_t>(size));
      if (zip_source_read(out, bytes.data(), static_cast<zip_uint64_t>(size)) != size) bytes.clear();
    }
    zip_source_close(out);
  }
  zip_source_free(out);
  // Even a bundle without entries holds its table, so an empty result means a failure.
  if (bytes.empty()) error = "the archive could not be read back";
  return bytes;
}

}  // namespace engine
